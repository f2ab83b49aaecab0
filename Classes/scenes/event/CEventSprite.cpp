/*
 * Makes the sprites an event script names and moves them about. Calls that take a name go through
 * getUnit, which looks the name up in units_ and on first use turns it into a frame name, builds
 * the sprite and adds it to this layer. Set then places and scales that sprite at once, while move
 * runs a timed action on it and hands control back through a callback. A name whose frame is
 * missing keeps a unit without a sprite, and both calls pass over it.
 */
#include "scenes/event/CEventSprite.h"

#include "common/CommonDefines.h"
#include "core/Vector.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Animate.h"
#include "scene/Animation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

namespace {
const char* const kBirdName = "小鳥";
const char* const kBirdFrames[] = {"bonus_chara_11_2_0.png", "bonus_chara_11_2_1.png"};
const char* const kCarShadowFrame = "car_0_shadow.png";
const char* const kDroppingCar = "car_3.png";
constexpr float kDroppingCarHeight = 87.0f;

// "伝説の実N_0" shows the fruit's first image, "伝説の実N_1" and "伝説の実N_2" its second.
const std::map<std::string, std::string>& legendImages()
{
    // Built once, on the first lookup. For n = 3 the keys "伝説の実3_0", "伝説の実3_1" and "伝説の実3_2" give
    // legend_stuff_3_1.png, legend_stuff_3_2.png and legend_stuff_3_2.png again. The longest name,
    // for n = 12, has 21 characters and fits the buffers.
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> made;
        for (unsigned n = 1; n <= 12; ++n)
        {
            const std::string name = "伝説の実" + std::to_string(n);
            char ripe[40];
            char unripe[40];
            std::snprintf(unripe, sizeof unripe, "legend_stuff_%u_%u.png", n, 1u);
            std::snprintf(ripe, sizeof ripe, "legend_stuff_%u_%u.png", n, 2u);
            made[name + "_0"] = unripe;
            made[name + "_1"] = ripe;
            made[name + "_2"] = ripe;
        }
        made[kBirdName] = kBirdFrames[0];
        return made;
    }();
    return table;
}
} // namespace

CEventSprite* CEventSprite::create()
{
    auto* layer = new (std::nothrow) CEventSprite();
    if (layer != nullptr && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

std::string CEventSprite::imageNameOf(const std::string& name)
{
    const auto found = legendImages().find(name);
    // A name outside the table must already be a sprite frame name, as "car_3.png" is.
    return found != legendImages().end() ? found->second : name;
}

CEventSprite::Unit& CEventSprite::getUnit(const std::string& name)
{
    // Indexing adds an empty unit for a new name. A filled imageName marks a name already tried,
    // so a missing frame is not looked up again on later calls. The returned reference stays good
    // when other names are added, because map elements do not move.
    Unit& unit = units_[name];
    if (unit.sprite != nullptr || !unit.imageName.empty())
    {
        return unit;
    }
    unit.imageName = imageNameOf(name);
    e2d::Sprite* sprite = e2d::Sprite::createWithSpriteFrameName(unit.imageName);
    if (sprite == nullptr)
    {
        return unit;
    }
    if (name == kBirdName)
    {
        // Two frames of 0.25 seconds make a wing beat of half a second, repeated for as long as
        // the sprite runs its actions. A frame that is not found is left out.
        e2d::Animation* flap = e2d::Animation::create();
        for (const char* frameName : kBirdFrames)
        {
            if (e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
            {
                flap->addSpriteFrame(frame);
            }
        }
        flap->setDelayPerUnit(0.25f);
        sprite->runAction(e2d::RepeatForever::create(e2d::Animate::create(flap)));
    }
    else if (name.find("car_") != std::string::npos)
    {
        // The car rides on its shadow, so moving and scaling the shadow carries the car.
        if (e2d::Sprite* shadow = e2d::Sprite::createWithSpriteFrameName(kCarShadowFrame))
        {
            // The body's lower left corner sits on the shadow's origin. From here on the unit's
            // sprite is the shadow, and the body is reached only by its tag. Without the shadow
            // frame the car itself stays the unit's sprite and has no tagged child.
            sprite->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
            shadow->addChildWithTag(sprite, 0, kCarBodyTag);
            sprite = shadow;
        }
    }
    unit.sprite = sprite;
    addChild(sprite);
    return unit;
}

e2d::Sprite* CEventSprite::getSprite(const std::string& name)
{
    return getUnit(name).sprite;
}

void CEventSprite::set(const std::string& name, const e2d::Vec2& position, float scale)
{
    e2d::Sprite* sprite = getSprite(name);
    if (sprite == nullptr)
    {
        return;
    }
    sprite->setScale(scale);
    // Either coordinate being non-zero is enough to move the sprite: (0, 50) is applied, while (0,
    // 0) changes the scale alone.
    if (position.x != 0.0f || position.y != 0.0f)
    {
        sprite->setPosition(position);
    }
}

// Speeds are in units per second, so a distance of 600 takes 6 seconds for Linear, 2 for EaseIn or
// EaseOut and 3 for EaseInOut. A jump lasts half a second over whatever distance.
float CEventSprite::moveSeconds(MoveKind kind, float distance)
{
    switch (kind)
    {
    case MoveKind::Linear:
        return distance / 100.0f;
    case MoveKind::EaseIn:
    case MoveKind::EaseOut:
        return distance / 300.0f;
    case MoveKind::EaseInOut:
        return distance / 200.0f;
    case MoveKind::Jump:
        return 0.5f;
    }
    return 0.0f;
}

void CEventSprite::move(const std::string& name, const e2d::Vec2& target, MoveKind kind, std::function<void()> callback)
{
    e2d::Sprite* sprite = getSprite(name);
    if (sprite == nullptr)
    {
        // With nothing to move, the callback runs before this call returns, so a script waiting
        // for the move still goes on.
        if (callback)
        {
            callback();
        }
        return;
    }
    const e2d::Vec2 from = sprite->getPosition();
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    const float seconds = moveSeconds(kind, std::sqrt(dx * dx + dy * dy));
    e2d::ActionInterval* action = nullptr;
    switch (kind)
    {
    case MoveKind::Linear:
        action = e2d::MoveTo::create(seconds, target);
        break;
    case MoveKind::EaseIn:
        action = e2d::EaseSineIn::create(e2d::MoveTo::create(seconds, target));
        break;
    case MoveKind::EaseOut:
        action = e2d::EaseSineOut::create(e2d::MoveTo::create(seconds, target));
        if (name == kDroppingCar)
        {
            // The car comes down onto its shadow as it arrives.
            if (e2d::Node* body = sprite->getChildByTag(kCarBodyTag))
            {
                // The body's position is relative to the shadow. It starts 87 above and sinks to
                // (0, 0) with the same duration and easing as the shadow's own move, so both come
                // to rest together.
                body->setPositionY(kDroppingCarHeight);
                body->runAction(e2d::EaseSineOut::create(e2d::MoveTo::create(seconds, e2d::Vec2(0.0f, 0.0f))));
            }
        }
        break;
    case MoveKind::EaseInOut:
        action = e2d::EaseSineInOut::create(e2d::MoveTo::create(seconds, target));
        break;
    case MoveKind::Jump:
        // The arc's height is half the vertical distance: a target 400 higher or lower gives 200,
        // and a level one gives no arc.
        action = e2d::JumpTo::create(seconds, target, std::fabs(dy) / 2.0f, 1);
        break;
    }
    sprite->runAction(e2d::Sequence::createWithTwoActions(action, e2d::CallFunc::create([callback] {
                                                              if (callback)
                                                              {
                                                                  callback();
                                                              }
                                                          })));
}
