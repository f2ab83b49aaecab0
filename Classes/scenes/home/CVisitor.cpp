/*
 * Walks a visitor from the entrance to a shop and back out, buying on the way and speaking through
 * a balloon. setup must come first, since it stores the shop, the route and the talk data;
 * moveToShop then starts a chain in which each step launches the next: buyFood, showEmotion,
 * moveToExit and finally onLeave. The route's children mark the stops, tag 0 being both entrance
 * and exit and the shop's category its stand. The balloon lives in another layer, so the visitor
 * retains it with its follower and drops both on leaving the stage.
 */
#include "scenes/home/CVisitor.h"

#include "common/COverlayFollower.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseVisitorTalk.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/home/CCharacterMessagePop.h"

namespace {
constexpr int kVisitorEntranceTag = 0;
constexpr float kVisitorEntranceSpread = 32.0f;
const e2d::Vec2 kVisitorEmotionPosition(24.0f, 80.0f);
const e2d::Vec2 kVisitorBalloonPosition(0.0f, 64.0f);
constexpr unsigned kVisitorTimingWalk = 1;
constexpr unsigned kVisitorTimingBought = 2;
} // namespace

CVisitor* CVisitor::createWithID(unsigned characterId)
{
    return createCharacter<CVisitor>(characterId);
}

// Null without a route as well as without the tag, so callers need only one test.
e2d::Node* CVisitor::marker(int tag) const
{
    return route_ != nullptr ? route_->getChildByTag(tag) : nullptr;
}

void CVisitor::setup(const CVisitorData& data, ShopCategory shop, e2d::Node* route)
{
    shop_ = shop;
    route_ = route;
    setBodyAnchorPoint(e2d::Vec2(0.5f, 0.0f));
    if (e2d::Node* entrance = marker(kVisitorEntranceTag))
    {
        const e2d::Vec2 at = entrance->getPosition();
        // Drawing x from a spread of 32 keeps visitors from all entering in the same column.
        setPosition(e2d::Vec2(randomRange(at.x, kVisitorEntranceSpread), at.y));
    }
    // Read once here: a fever that starts or ends later does not alter this visitor's speed
    // through this code.
    setMoveSpeed(CSavedataUtility::getSavedataShop()->isFever(shop) ? kFeverSpeed : 1.0f);
    data_ = data;
}

void CVisitor::moveToShop()
{
    e2d::Node* stand = marker(static_cast<int>(shop_));
    if (stand == nullptr)
    {
        e2d::log("CVisitor: the route has no marker for shop %u; the visitor leaves", shop_);
        // With no stand to walk to, the visitor still goes through the exit path, so that onLeave
        // can be reported.
        moveToExit();
        return;
    }
    const e2d::Vec2 target = stand->getPosition();
    // Two straight legs, vertical first. From (100, 0) to a stand at (240, 300) the visitor goes
    // to (100, 300), then sideways to the stand, and turns to face up before buying.
    moveTo(e2d::Vec2(getPositionX(), target.y), [this, target] {
        moveTo(target, [this] {
            setDirection(Direction::Up, false);
            buyFood();
        });
    });
    // Runs alongside the walk, so the first line comes 0.4 s after setting off.
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.4f),
                                                  e2d::CallFunc::create([this] { talk(kVisitorTimingWalk); })));
}

void CVisitor::buyFood()
{
    // The exit walk begins right after showEmotion returns, without waiting for its animation; the
    // emotion sprite is a child and travels along.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] { showEmotion(); }),
                                    e2d::CallFunc::create([this] { moveToExit(); }), nullptr));
}

void CVisitor::showEmotion()
{
    // The purchase itself happens in onBuy. With no callback set the result is NoPurchase, which
    // shows neither an emotion nor a line.
    const VisitorResult result = onBuy ? onBuy(shop_) : VisitorResult::NoPurchase;
    if (result == VisitorResult::SoldOut)
    {
        e2d::Sprite* huff = e2d::Sprite::createWithSpriteFrameName("emotion_huff.png");
        if (huff == nullptr)
        {
            return;
        }
        huff->setPosition(kVisitorEmotionPosition);
        huff->setScale(0.0f);
        addChild(huff);
        // A quarter turn in no time after each 0.1 s wait: the sprite jumps between four angles,
        // one round in 0.4 s.
        huff->runAction(e2d::RepeatForever::create(
            e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.1f), e2d::RotateBy::create(0.0f, 90.0f))));
        // Grows for 0.5 s, holds for 0.3 and shrinks for 0.2, so the sprite removes itself after
        // 1.0 s, ending the endless turning with it.
        huff->runAction(e2d::Sequence::create(e2d::EaseBounceOut::create(e2d::ScaleTo::create(0.5f, 2.0f)),
                                              e2d::DelayTime::create(0.3f), e2d::ScaleTo::create(0.2f, 0.0f),
                                              e2d::RemoveSelf::create(true), nullptr));
        return;
    }
    if (result == VisitorResult::Bought)
    {
        if (e2d::Sprite* fun = e2d::Sprite::createWithSpriteFrameName("emotion_fun.png"))
        {
            fun->setPosition(kVisitorEmotionPosition);
            fun->setScale(2.5f);
            addChild(fun);
            // A jump with zero offset lands where it began, and the sprite is removed after 0.75
            // s.
            fun->runAction(e2d::Sequence::createWithTwoActions(e2d::JumpBy::create(0.75f, e2d::Vec2::ZERO, 48.0f, 1),
                                                               e2d::RemoveSelf::create(true)));
        }
        talk(kVisitorTimingBought);
    }
}

void CVisitor::moveToExit()
{
    e2d::Node* exit = marker(kVisitorEntranceTag);
    if (exit == nullptr)
    {
        if (onLeave)
        {
            onLeave(this);
        }
        return;
    }
    const e2d::Vec2 at = exit->getPosition();
    const float x = randomRange(at.x, kVisitorEntranceSpread);
    // Mirrors the way in: sideways first, then along the column to the exit.
    moveTo(e2d::Vec2(x, getPositionY()), [this, x, at] {
        moveTo(e2d::Vec2(x, at.y), [this] {
            if (onLeave)
            {
                // The owner may release this visitor: nothing of it is touched afterwards.
                auto leave = onLeave;
                // Calls the local copy, so the function being run does not disappear together with
                // the visitor.
                leave(this);
            }
        });
    });
}

// Children that are not visitors are skipped, as is the one passed as except, whose own balloon
// talk replaces through dropPop.
void CVisitor::hideBalloons(e2d::Node* visitors, const CVisitor* except)
{
    if (visitors == nullptr)
    {
        return;
    }
    for (e2d::Node* child : visitors->getChildren())
    {
        auto* visitor = dynamic_cast<CVisitor*>(child);
        if (visitor == nullptr || visitor == except)
        {
            continue;
        }
        if (visitor->pop_ != nullptr && visitor->pop_->getBalloon() != nullptr)
        {
            visitor->pop_->hide();
        }
    }
}

void CVisitor::talk(unsigned timing)
{
    // canTalk is asked last, and only when there is a layer to put a balloon in.
    if (balloonLayer == nullptr || !canTalk || !canTalk())
    {
        return;
    }
    const CVisitorTalkData line =
        CDatabase::getVisitorTalkDatabase()->getRandomData(data_.kind, data_.gender, shop_, timing);
    // Created before anything is hidden, so a failure here leaves the present balloons alone.
    CCharacterMessagePop* pop = CCharacterMessagePop::create();
    if (pop == nullptr)
    {
        return;
    }
    hideBalloons(getParent(), this);
    dropPop();
    pop_ = pop;
    // This retain and the follower's below are balanced by the releases in dropPop, or by the
    // destructor if dropPop has not run.
    pop_->retain();
    pop->setMessage(line.message);
    popFollower_ = COverlayFollower::create(this, pop, kVisitorBalloonPosition);
    if (popFollower_ == nullptr)
    {
        return;
    }
    popFollower_->retain();
    balloonLayer->addChild(popFollower_);
    // Follows once before show, so the balloon is placed by the visitor when it appears.
    popFollower_->follow();
    pop->show();
}

// Each member is cleared before its object is told to go, so a call that comes back here finds
// nothing to drop twice. That also makes it harmless for onExit and cleanup both to call it.
void CVisitor::dropPop()
{
    if (popFollower_ != nullptr)
    {
        COverlayFollower* follower = popFollower_;
        popFollower_ = nullptr;
        follower->leave();
        follower->release();
    }
    if (pop_ != nullptr)
    {
        CCharacterMessagePop* pop = pop_;
        pop_ = nullptr;
        pop->removeFromParent();
        pop->release();
    }
}

CVisitor::~CVisitor()
{
    // Only what the holder has let go of is left here (a follower cleaned up with it).
    if (popFollower_ != nullptr)
    {
        popFollower_->release();
    }
    if (pop_ != nullptr)
    {
        pop_->release();
    }
}

void CVisitor::onExit()
{
    dropPop();
    CMovableCharacter::onExit();
}

void CVisitor::cleanup()
{
    dropPop();
    CMovableCharacter::cleanup();
}
