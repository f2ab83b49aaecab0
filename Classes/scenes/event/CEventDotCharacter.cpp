/*
 * Drives the small walking characters of an event: placing, walking, posing, jumping and showing
 * emotion icons. Every command finds its character by id through getCharacter, which makes it on
 * first use and records it in units_. Commands that take time report their end through a callback,
 * and still run it when the character or icon cannot be made, so a caller waiting on it is not
 * left hanging. Separately, a timer calls reorder to match the drawing order to the characters'
 * heights on the screen.
 */
#include "scenes/event/CEventDotCharacter.h"

#include "common/CommonDefines.h"
#include "library/CMovableCharacter.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <utility>

namespace {
constexpr unsigned kHeroId = 7;
// A jump count beyond this is a typing slip, not a wait of days.
constexpr unsigned kMaxJumps = 1000;

// Lets an empty callback stand in a sequence, since calling an empty std::function would throw.
e2d::FiniteTimeAction* walkerCallback(std::function<void()> callback)
{
    return e2d::CallFunc::create([callback = std::move(callback)] {
        if (callback)
        {
            callback();
        }
    });
}
} // namespace

CEventDotCharacter* CEventDotCharacter::create()
{
    auto* layer = new (std::nothrow) CEventDotCharacter();
    if (layer != nullptr && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CEventDotCharacter::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    scheduleCallback([this](float dt) { reorder(dt); }, kReorderSeconds, "reorder");
    return true;
}

// Tests only the first frame of each of the four directions, for example chara_7_0_0.png to
// chara_7_3_0.png for id 7.
bool CEventDotCharacter::hasFrames(unsigned id)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    for (unsigned direction = 0; direction < 4; ++direction)
    {
        char name[64];
        std::snprintf(name, sizeof name, "chara_%u_%u_%u.png", id, direction, 0u);
        if (cache->getSpriteFrameByName(name) == nullptr)
        {
            return false;
        }
    }
    return true;
}

const char* CEventDotCharacter::emotionFrameName(Emotion emotion)
{
    switch (emotion)
    {
    case Emotion::Notice:
        return "emotion_awake.png";
    case Emotion::Fun:
        return "emotion_fun.png";
    case Emotion::Tangled:
        return "emotion_huff.png";
    }
    return "";
}

// The raw pointers in units_ rely on the characters staying children of this node; removing one
// would need its entry removed too.
CMovableCharacter* CEventDotCharacter::getCharacter(unsigned id)
{
    for (const Unit& unit : units_)
    {
        if (unit.id == id)
        {
            return unit.character;
        }
    }
    CMovableCharacter* character = CMovableCharacter::createWithID(id);
    if (character == nullptr)
    {
        return nullptr;
    }
    addChild(character);
    units_.push_back({id, character});
    return character;
}

e2d::Node* CEventDotCharacter::getCharacterNode(unsigned id)
{
    return getCharacter(id);
}

// A position of (0, 0) means "stay where you are", and direction None leaves both the facing and
// the animation alone. Any other point is taken, so (0, 120) does move the character.
void CEventDotCharacter::put(unsigned id, const e2d::Vec2& position, CCharacter::Direction direction)
{
    CMovableCharacter* character = getCharacter(id);
    if (character == nullptr)
    {
        return;
    }
    if (position.x != 0.0f || position.y != 0.0f)
    {
        character->setPosition(position);
    }
    if (direction == CCharacter::Direction::None)
    {
        return;
    }
    character->setDirection(direction, false);
    if (!floats(id))
    {
        character->stopAnimation();
    }
}

void CEventDotCharacter::setSpeed(unsigned id, float factor)
{
    if (CMovableCharacter* character = getCharacter(id))
    {
        character->setMoveSpeed(factor);
    }
}

// As in put, a target of (0, 0) means no walk: the character only turns, and the callback runs
// before this returns.
void CEventDotCharacter::move(unsigned id, const e2d::Vec2& target, CCharacter::Direction direction,
                              std::function<void()> callback)
{
    CMovableCharacter* character = getCharacter(id);
    if (character == nullptr)
    {
        if (callback)
        {
            callback();
        }
        return;
    }
    // Shared by the walk and the case without one. The character is looked up again by id on
    // arrival, and the callback runs after the turn, so it sees the final facing.
    auto ending = [this, id, direction, callback = std::move(callback)] {
        if (CMovableCharacter* arrived = getCharacter(id))
        {
            if (direction != CCharacter::Direction::None)
            {
                arrived->setDirection(direction, false);
            }
            if (!floats(id))
            {
                arrived->stopAnimation();
            }
        }
        if (callback)
        {
            callback();
        }
    };
    if (target.x == 0.0f && target.y == 0.0f)
    {
        ending();
        return;
    }
    character->moveTo(target, ending);
}

void CEventDotCharacter::action(unsigned id, Action action, unsigned count, bool keep, std::function<void()> callback)
{
    CMovableCharacter* character = getCharacter(id);
    if (character == nullptr)
    {
        if (callback)
        {
            callback();
        }
        return;
    }
    if (action == Action::Jump)
    {
        // Each jump lasts 0.2 seconds and rises 20 points, so a count of 3 takes 0.6 seconds and
        // the capped 1000 takes 200. keep plays no part in a jump.
        const unsigned jumps = std::min(count, kMaxJumps);
        // The body jumps, not the character node, so the position that reorder reads does not
        // change in the air.
        character->getBody()->runAction(e2d::Sequence::createWithTwoActions(
            e2d::JumpBy::create(static_cast<float>(jumps) * 0.2f, e2d::Vec2(0.0f, 0.0f), 20.0f,
                                static_cast<int>(jumps)),
            walkerCallback(std::move(callback))));
        return;
    }
    const float speed = id == kHeroId ? 1.5f : 1.0f;
    // With a count of 0 there is no end to wait for, so the callback runs at once.
    if (count == 0)
    {
        character->action(0, 0, speed, nullptr);
        if (callback)
        {
            callback();
        }
        return;
    }
    // Unless keep is set, the current direction is applied again after the pose, and a character
    // that does not float then stops animating.
    character->action(0, count, speed, [this, id, keep, callback = std::move(callback)] {
        CMovableCharacter* posed = getCharacter(id);
        if (posed != nullptr && !keep)
        {
            posed->setDirection(posed->getDirection(), true);
            if (!floats(id))
            {
                posed->stopAnimation();
            }
        }
        if (callback)
        {
            callback();
        }
    });
}

// The icon is a child of the character and so follows it. In each case the callback comes just
// before the icon removes itself.
void CEventDotCharacter::emotion(unsigned id, Emotion emotion, std::function<void()> callback)
{
    CMovableCharacter* character = getCharacter(id);
    e2d::Sprite* icon =
        character != nullptr ? e2d::Sprite::createWithSpriteFrameName(emotionFrameName(emotion)) : nullptr;
    if (icon == nullptr)
    {
        if (callback)
        {
            callback();
        }
        return;
    }
    icon->setPosition(e2d::Vec2(24.0f, 32.0f));
    character->addChild(icon);
    switch (emotion)
    {
    case Emotion::Notice:
        icon->setScale(4.0f);
        // Hidden first, so the icon does not show steadily before the blinking starts.
        icon->setVisible(false);
        icon->runAction(e2d::Sequence::create(e2d::Blink::create(0.75f, 2), walkerCallback(std::move(callback)),
                                              e2d::RemoveSelf::create(true), nullptr));
        break;
    case Emotion::Fun:
        icon->setScale(2.5f);
        icon->runAction(e2d::Sequence::create(e2d::JumpBy::create(0.75f, e2d::Vec2(0.0f, 0.0f), 48.0f, 1),
                                              walkerCallback(std::move(callback)), e2d::RemoveSelf::create(true),
                                              nullptr));
        break;
    case Emotion::Tangled:
        icon->setScale(0.0f);
        // A quarter turn every 0.1 seconds, so a full turn takes 0.4. This action never ends by
        // itself; it stops when the sequence below removes the icon with cleanup.
        icon->runAction(e2d::RepeatForever::create(
            e2d::Sequence::createWithTwoActions(e2d::RotateBy::create(0.0f, 90.0f), e2d::DelayTime::create(0.1f))));
        // Grows for 0.5 seconds, holds for 0.3 and shrinks for 0.2, so the callback comes after
        // one second.
        icon->runAction(e2d::Sequence::create(e2d::EaseBounceOut::create(e2d::ScaleTo::create(0.5f, 2.0f)),
                                              e2d::DelayTime::create(0.3f), e2d::ScaleTo::create(0.2f, 0.0f),
                                              walkerCallback(std::move(callback)), e2d::RemoveSelf::create(true),
                                              nullptr));
        break;
    }
}

// Runs on the timer set in init, so the order can lag behind a walking character by up to about
// kReorderSeconds.
void CEventDotCharacter::reorder(float)
{
    for (const Unit& unit : units_)
    {
        const float y = unit.character->getPositionY();
        // Clamped: a point far off the screen must not overflow the conversion.
        const float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
        // The height is negated so that lower means in front: y 120 gives -120, which is drawn
        // over the -300 of y 300. An infinite or NaN height gives 0.
        const int z = std::isfinite(y) ? -static_cast<int>(std::clamp(y, -limit, limit)) : 0;
        // Characters that kept their depth are skipped, which spares the children a needless sort.
        if (unit.character->getLocalZOrder() != z)
        {
            reorderChild(unit.character, z);
        }
    }
}
