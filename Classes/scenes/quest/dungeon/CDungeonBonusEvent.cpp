/*
 * Holds what the shops' bonus scenes share: the choice of scene by shop category, the walker that
 * replaces the chef, common effects and the ending. The order is create, setup, then the
 * subclass's play. The bread scene shows the pattern: play stores the callback, asks
 * endWithoutCast whether the scene can run at all, and otherwise lets a chain of actions lead to
 * endScene. endScene removes just the walker and the event, so figures a scene adds to the parent
 * have to remove themselves.
 */
#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include "core/Log.h"
#include "data/CSavedataUtility.h"
#include "library/CCharacter.h"
#include "library/CMovableCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Animate.h"
#include "scene/Animation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/quest/dungeon/CDungeonCharacter.h"
#include "scenes/quest/dungeon/CDungeonEventBread.h"
#include "scenes/quest/dungeon/CDungeonEventCake.h"
#include "scenes/quest/dungeon/CDungeonEventFish.h"
#include "scenes/quest/dungeon/CDungeonEventJapaneseCake.h"
#include "scenes/quest/dungeon/CDungeonEventMeat.h"
#include "scenes/quest/dungeon/CDungeonEventRice.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kSwayDistance = 64.0f;
constexpr float kSwayTime = 0.75f;

// The second move undoes the first, so a repeated sway does not drift; there and back takes 1.5 s.
e2d::ActionInterval* swayBy(const e2d::Vec2& offset)
{
    return e2d::Sequence::create(e2d::EaseSineInOut::create(e2d::MoveBy::create(kSwayTime, offset)),
                                 e2d::EaseSineInOut::create(e2d::MoveBy::create(kSwayTime, -offset)), nullptr);
}

// The tag lets a scene stop the action later by number. Sways and loops both use 1, so a node that
// runs both cannot have one of them picked out by its tag.
void runTagged(e2d::Node* node, e2d::Action* action, int tag)
{
    action->setTag(tag);
    node->runAction(action);
}

} // namespace

CDungeonBonusEvent* CDungeonBonusEvent::create(ShopCategory category)
{
    switch (category)
    {
    case 0:
    case 1:
        return CDungeonEventBread::create();
    case 2:
        return CDungeonEventCake::create();
    case 3:
        return CDungeonEventMeat::create();
    case 4:
        return CDungeonEventFish::create();
    case 5:
        return CDungeonEventRice::create();
    case 6:
        return CDungeonEventJapaneseCake::create();
    default:
        e2d::log("CDungeonBonusEvent: shop category %u has no bonus scene", category);
        return nullptr;
    }
}

void CDungeonBonusEvent::setup(CDungeonCharacter* partner, CDungeonPunyon* punyon, e2d::Node* parent)
{
    // Both pointers are stored before the check, so that after an early return endWithoutCast can
    // still show and pop the punyon. walker_ then stays null, which is what tells it that the
    // scene cannot run.
    punyon_ = punyon;
    parent_ = parent;
    if (partner == nullptr || parent == nullptr)
    {
        e2d::log("CDungeonBonusEvent: setup without a partner or a parent; the scene ends at once");
        return;
    }
    walker_ = CMovableCharacter::createWithID(partner->getCharacterId());
    if (walker_ != nullptr)
    {
        // The walker takes over the chef's exact place in the same tick in which the chef is
        // hidden, so the swap does not show. This needs partner and parent to share one coordinate
        // space.
        walker_->setPosition(partner->getPosition());
        parent->addChildAtZOrder(walker_, 0);
        walker_->setDirection(CCharacter::Direction::Up, false);
    }
    else
    {
        e2d::log("CDungeonBonusEvent: chef %u cannot be drawn; the scene ends at once", partner->getCharacterId());
    }
    partner->setVisible(false);
    if (punyon != nullptr)
    {
        punyon->setVisible(false);
    }
}

float CDungeonBonusEvent::screenW()
{
    return getScreenWidth();
}

float CDungeonBonusEvent::screenH()
{
    return getScreenHeight();
}

float CDungeonBonusEvent::meetY()
{
    // On a screen 960 high with a top bar of 40, the line lies at 960 - 250 - 40 = 670.
    return getScreenHeight() - 250.0f - CSavedataUtility::getTopBarHeight();
}

bool CDungeonBonusEvent::endWithoutCast()
{
    // A scene moves both figures without checking them again, so this test has to come before any
    // step that uses walker_ or punyon_.
    if (walker_ != nullptr && punyon_ != nullptr)
    {
        return false;
    }
    if (punyon_ != nullptr)
    {
        punyon_->setPosition(e2d::Vec2(getScreenHalfWidth(), meetY()));
        punyon_->setVisible(true);
    }
    else
    {
        e2d::log("CDungeonBonusEvent: no bonus punyon; the scene ends at once");
    }
    // This may already take the event off the stage, so a caller that gets true must return
    // without starting anything.
    endScene(true);
    return true;
}

void CDungeonBonusEvent::endScene(bool popStuff)
{
    if (ended_)
    {
        return;
    }
    // Set before the callback runs, so that a callback which leads back here finds the scene ended
    // and does nothing.
    ended_ = true;
    if (popStuff && punyon_ != nullptr)
    {
        punyon_->popStuff();
    }
    // The callback, the walker's and our own removal may drop the last references to us.
    retain();
    // The callback is moved to a local, so the function object outlives whatever it does to the
    // event. The member is then cleared by hand, because a moved-from std::function has no
    // guaranteed content.
    std::function<void()> callback = std::move(endCallback_);
    endCallback_ = nullptr;
    if (callback)
    {
        callback();
    }
    // The walker goes after the callback, which can therefore still read its position through
    // getWalker.
    if (walker_ != nullptr)
    {
        walker_->removeFromParentAndCleanup(true);
        walker_ = nullptr;
    }
    removeFromParentAndCleanup(true);
    // This balances the retain above and may destroy the event, so no member may be touched after
    // it.
    release();
}

e2d::Sprite* CDungeonBonusEvent::figure(const char* frameName, float scale)
{
    e2d::Sprite* sprite = nullptr;
    if (e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName) != nullptr)
    {
        sprite = e2d::Sprite::createWithSpriteFrameName(frameName);
    }
    else
    {
        e2d::log("CDungeonBonusEvent: no frame \"%s\"; an empty figure stands in", frameName);
    }
    if (sprite == nullptr)
    {
        sprite = e2d::Sprite::createEmpty();
    }
    sprite->setScale(scale);
    return sprite;
}

void CDungeonBonusEvent::playKeptSe(CArborSound::Se se, float gain)
{
    CArborSound::getInstance()->playSeEx(se, 1.0f, gain, true);
}

void CDungeonBonusEvent::swaySideways(e2d::Node* node)
{
    runTagged(node, e2d::RepeatForever::create(swayBy(e2d::Vec2(-kSwayDistance, 0.0f))), kSwayTag);
}

void CDungeonBonusEvent::swayUpDown(e2d::Node* node)
{
    runTagged(node, e2d::RepeatForever::create(swayBy(e2d::Vec2(0.0f, -kSwayDistance))), kSwayTag);
}

void CDungeonBonusEvent::loopFrames(e2d::Sprite* sprite, const char* first, const char* second, float delay)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    e2d::Animation* animation = e2d::Animation::create();
    for (const char* name : {first, second})
    {
        e2d::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        // One missing frame gives up the whole loop before any action starts, and the sprite keeps
        // the picture it has.
        if (frame == nullptr)
        {
            e2d::log("CDungeonBonusEvent: no frame \"%s\"; the figure does not animate", name);
            return;
        }
        animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    runTagged(sprite, e2d::RepeatForever::create(e2d::Animate::create(animation)), kLoopTag);
}

void CDungeonBonusEvent::smokePuff(const e2d::Vec2& at, const e2d::Color3B& tint)
{
    e2d::Sprite* smoke = figure("effect_smoke.png", 2.0f);
    smoke->setPosition(at);
    smoke->setColor(tint);
    addChild(smoke);
    // The puff shrinks from scale 2 to 0 while it fades, and after 0.5 s it removes itself; no
    // pointer to it is kept.
    smoke->runAction(e2d::Sequence::create(
        e2d::Spawn::create(e2d::ScaleTo::create(0.5f, 0.0f), e2d::FadeTo::create(0.5f, 0), nullptr),
        e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonBonusEvent::leafBurst(const e2d::Vec2& centre, float angle)
{
    CArborSound::playSe(CArborSound::Se::Leaf, 0.5f);
    char name[32];
    for (int i = 0; i < 10; ++i)
    {
        // The longest name here has 21 characters for a one-digit number, so with its terminator
        // it fits the 32 bytes.
        std::snprintf(name, sizeof name, "bonus_chara_9_0_%u.png", static_cast<unsigned>(randomInt(0, 2)));
        e2d::Sprite* leaf = figure(name, 2.0f);
        leaf->setOpacity(200);
        leaf->setPosition(centre);
        leaf->setRotation(randomFloat() * 360.0f);
        addChild(leaf);
        const float b = randomRange(angle, 0.6283185f);
        const e2d::Vec2 direction = e2d::Vec2(std::cos(b), std::sin(b)).getNormalized();
        // The direction has length 1, so this alone sets how far the leaf flies: a random value of
        // 0.5 gives 175 points.
        const float length = randomFloat() * 50.0f + 150.0f;
        // The spin has no end of its own. It stops when the second action removes the leaf with
        // cleanup after 0.6 s, by which time the leaf has turned about 108 degrees.
        leaf->runAction(e2d::RepeatForever::create(e2d::RotateBy::create3D(0.5f, e2d::Vec3(0.0f, 0.0f, 90.0f))));
        leaf->runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::MoveBy::create(0.5f, direction * length)),
                                              e2d::FadeTo::create(0.1f, 0), e2d::RemoveSelf::create(true), nullptr));
    }
}

void CDungeonBonusEvent::surpriseMark(bool hidden)
{
    e2d::Sprite* mark = figure("emotion_awake.png", 4.0f);
    mark->setPosition(e2d::Vec2(24.0f, 32.0f));
    // As a child of the walker the mark is placed in the walker's own coordinates and follows it.
    // walker_ must not be null here.
    walker_->addChild(mark);
    if (hidden)
    {
        mark->setVisible(false);
    }
    mark->runAction(e2d::Sequence::create(e2d::Blink::create(0.75f, 2), e2d::RemoveSelf::create(true), nullptr));
}
