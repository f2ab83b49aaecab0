/*
 * Takes one punyon from its drop onto the screen to its exit, as a chain of actions whose closing
 * callbacks start the next stage. setup has to come first, since it builds the body, the pile and
 * the touch listener. A Normal punyon then runs from appear through moveToPlayer to
 * moveToFollowPoint by itself, while other modes halt after the drop and report it. state_ and
 * ready_ together decide whether a touch counts; one that does throws the pile and sends the
 * punyon off through moveOnEnd or moveOnComplete.
 */
#include "scenes/quest/dungeon/CDungeonPunyon.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabase.h"
#include "data/CSavedataUtility.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonScene.h"
#include "scenes/quest/dungeon/CDungeonStuff.h"
#include "scenes/quest/dungeon/CPunyon.h"

#include <cmath>
#include <new>

namespace {
constexpr float kRunSpeed = 500.0f;
constexpr float kHopLength = 80.0f;
constexpr float kDropHeight = 400.0f;
constexpr float kPi = 3.14159265358979f;
// The pile's jump as it shows, in the body sprite's points.
constexpr float kPopJump = 12.0f;
} // namespace

CDungeonPunyon* CDungeonPunyon::create()
{
    auto* made = new (std::nothrow) CDungeonPunyon();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

CBaseScene* CDungeonPunyon::getScene() const
{
    return scene_;
}

void CDungeonPunyon::setup(std::uint32_t punyonId, std::uint32_t stuffId, std::uint32_t count, Mode mode)
{
    // When no body can be made, setup ends before the pile and the listener exist, which is why
    // the other methods check body_ and item_ for null.
    body_ = CPunyon::createWithID(punyonId);
    if (body_ == nullptr)
    {
        e2d::log("CDungeonPunyon: punyon %u cannot be drawn", punyonId);
        return;
    }
    addChild(body_);
    punyon_ = CDatabase::getPunyonDatabase()->getDataWithID(punyonId);
    stuff_ = CDatabase::getNeoStuffDatabase()->getDataWithID(stuffId);
    count_ = count;
    mode_ = mode;

    item_ = CDungeonStuff::create();
    if (item_ != nullptr)
    {
        item_->setup(stuff_, count);
        item_->setScale(0.75f);
        item_->setPosition(e2d::Vec2(0.0f, 32.0f));
        body_->getBody()->addChild(item_);
    }
    // Starts the pile's bob as well, but the pile stays hidden until popStuff shows it.
    idle();
    if (item_ != nullptr)
    {
        item_->setVisible(false);
    }

    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        // Not swallowed: one finger sliding over the formation reaches every punyon it crosses.
        touches->setSwallowTouches(false);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
            if (touchReaches(touch))
            {
                onTouched();
            }
            // Claimed even when the finger lands beside the punyon: moves are only sent to a
            // listener that claimed the touch, and the finger may still slide onto it.
            return true;
        };
        touches->onTouchMoved = [this](e2d::Touch* touch, e2d::Event*) {
            if (touchReaches(touch))
            {
                onTouched();
            }
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
}

bool CDungeonPunyon::touchReaches(e2d::Touch* touch) const
{
    // Measured from the punyon's own origin, not from the body, which may be in mid-air.
    return convertToNodeSpace(touch->getLocation()).length() <= kTouchRadius;
}

void CDungeonPunyon::appear(const e2d::Vec2& position)
{
    setPosition(position);
    if (body_ == nullptr)
    {
        return;
    }
    const float h = randomRange(0.0f, 10.0f);
    // The node stands at its final place at once and only the body falls: with h = 6 it starts at
    // 406 and lands at 6 one second later. The random h keeps punyons from all resting at the same
    // height.
    body_->setPosition(e2d::Vec2(0.0f, h + kDropHeight));
    body_->runAction(e2d::Sequence::create(e2d::MoveTo::create(1.0f, e2d::Vec2(0.0f, h)),
                                           e2d::CallFunc::create([this] { onAppeared(); }), nullptr));
}

void CDungeonPunyon::onAppeared()
{
    // Only Normal goes on by itself; in other modes the punyon stays where it landed until it is
    // sent on from outside.
    if (mode_ == Mode::Normal)
    {
        moveToPlayer();
    }
    else if (appearedCallback_)
    {
        appearedCallback_();
    }
}

// Builds the move without running it, so it can be one leg of a longer sequence. The time is fixed
// here from the distance, so from must be where the punyon will be when the leg starts. Hops are
// rounded down: 200 points take 0.4 seconds with 2 hops, and less than 80 gives none.
e2d::FiniteTimeAction* CDungeonPunyon::hopTo(const e2d::Vec2& from, const e2d::Vec2& target)
{
    const float d = from.distance(target);
    const auto hops = static_cast<unsigned int>(d / kHopLength);
    const float seconds = d / kRunSpeed;
    // The jump sits in a callback so that the body starts hopping when this leg begins, not when
    // the sequence is built.
    return e2d::Sequence::create(e2d::CallFunc::create([this, hops, seconds] {
                                     if (body_ != nullptr)
                                     {
                                         body_->jump(hops, seconds);
                                     }
                                 }),
                                 e2d::MoveTo::create(seconds, target), nullptr);
}

void CDungeonPunyon::moveToPlayer()
{
    if (body_ != nullptr)
    {
        body_->setAnimation(2, 3.0f);
    }
    popStuff();
    auto* scene = dynamic_cast<CDungeonScene*>(scene_);
    const e2d::Vec2 target =
        scene != nullptr ? scene->getPlayerPoint() : e2d::Vec2(getScreenHalfWidth(), CDungeonScene::kPlayerY);
    runAction(e2d::Sequence::create(hopTo(getPosition(), target), e2d::CallFunc::create([this] { moveToFollowPoint(); }),
                                    nullptr));
}

void CDungeonPunyon::popStuff()
{
    if (item_ == nullptr)
    {
        return;
    }
    // The bob sets fixed positions and would pull the pile out of its jump.
    item_->stopActionByTag(kItemBobTag);
    item_->setVisible(true);
    // A tall pile (a bonus punyon's 30) would rise behind the top bar: it is drawn closer together
    // below it, with room for its own jump and the body's hops on the way.
    const float bar = getTopBarBottom() - CPunyon::kHopHeight;
    // The limit is in the pile's own coordinates, so the jump is divided by its scale: at the 0.75
    // from setup, 12 sprite points count as 16.
    item_->keepBelow(item_->convertToNodeSpace(e2d::Vec2(0.0f, bar)).y - kPopJump / item_->getScaleY());
    item_->runAction(e2d::Sequence::create(e2d::JumpBy::create(0.3f, e2d::Vec2::ZERO, kPopJump, 1),
                                           e2d::CallFunc::create([this] {
                                               if (item_ != nullptr)
                                               {
                                                   item_->pop();
                                               }
                                           }),
                                           nullptr));
}

float CDungeonPunyon::getTopBarBottom() const
{
    if (scene_ != nullptr && scene_->getCockpit() != nullptr)
    {
        return scene_->getCockpit()->getBottom();
    }
    return getScreenHeight() - CSavedataUtility::getTopBarHeight();
}

e2d::Vec2 CDungeonPunyon::getFollowOffset(std::uint32_t serial)
{
    // Rows of eight, filled in pairs from the middle outwards at 36, 108, 180 and 252 points, even
    // serials on the left. Serial 11 gives 5 % 4 = 1, so x = 108, and row 1, so y = -48 - 128 =
    // -176.
    float x = static_cast<float>((serial / 2) % 4) * 72.0f + 36.0f;
    if (serial % 2 == 0)
    {
        x = -x;
    }
    const float y = -static_cast<float>(serial / 8) * 48.0f - 128.0f;
    return e2d::Vec2(x, y);
}

e2d::Vec2 CDungeonPunyon::getFollowPoint() const
{
    auto* scene = dynamic_cast<CDungeonScene*>(scene_);
    const e2d::Vec2 player =
        scene != nullptr ? scene->getPlayerPoint() : e2d::Vec2(getScreenHalfWidth(), CDungeonScene::kPlayerY);
    return randomPosition(player + getFollowOffset(serial_), 5.0f);
}

void CDungeonPunyon::moveToFollowPoint()
{
    const e2d::Vec2 target = getFollowPoint();
    runAction(e2d::Sequence::create(hopTo(getPosition(), target), e2d::CallFunc::create([this] {
                                        if (item_ != nullptr)
                                        {
                                            item_->stack();
                                        }
                                        walk();
                                        // Called while the state is still Arriving and ready_ is
                                        // not yet set here. If the callback moves the punyon to
                                        // another state, the check below leaves that state in
                                        // place.
                                        if (collectedCallback_)
                                        {
                                            collectedCallback_();
                                        }
                                        if (state_ == State::Arriving)
                                        {
                                            state_ = State::Following;
                                        }
                                        // Touches count only from here on, once the punyon has
                                        // reached its place.
                                        ready_ = true;
                                    }),
                                    nullptr));
}

void CDungeonPunyon::stepForward()
{
    // 48 points is the row spacing of getFollowOffset, so one step moves the punyon up by exactly
    // one row.
    runAction(e2d::MoveBy::create(0.5f, e2d::Vec2(0.0f, 48.0f)));
}

void CDungeonPunyon::walk()
{
    if (body_ != nullptr)
    {
        body_->setAnimation(1, 1.0f);
    }
    bobItem(item_, 1.0f);
}

void CDungeonPunyon::idle()
{
    if (body_ != nullptr)
    {
        body_->setAnimation(2, 1.0f);
    }
    bobItem(item_, 1.0f);
}

// Swings a node between two heights around its parent's centre, so the parent is needed for its
// size. The positions are absolute and replace whatever place the node had. A null node is normal
// here: walk and idle still run after throwStuff has let go of the pile. A speed of 2 would halve
// each wait to 0.125 seconds.
void CDungeonPunyon::bobItem(e2d::Node* node, float speed)
{
    if (node == nullptr || node->getParent() == nullptr)
    {
        return;
    }
    node->stopActionByTag(kItemBobTag);
    const e2d::Size size = node->getParent()->getContentSize();
    const e2d::Vec2 base(size.width / 2.0f, size.height / 2.0f);
    e2d::Action* bob = e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::DelayTime::create(0.25f / speed), e2d::Place::create(base + e2d::Vec2(0.0f, 9.0f)),
        e2d::DelayTime::create(0.25f / speed), e2d::Place::create(base + e2d::Vec2(0.0f, 8.0f)), nullptr));
    bob->setTag(kItemBobTag);
    node->runAction(bob);
}

void CDungeonPunyon::startWalking()
{
    walk();
    // Following is not a state that onTouched accepts, so a punyon that could be released no
    // longer can be.
    state_ = State::Following;
}

void CDungeonPunyon::leave()
{
    // Leaves by the nearer side, ending 100 points past the edge; one exactly in the middle goes
    // right.
    const float x = getPositionX() < getScreenHalfWidth() ? -100.0f : getScreenWidth() + 100.0f;
    runAction(hopTo(getPosition(), e2d::Vec2(x, getPositionY() + 100.0f)));
}

void CDungeonPunyon::onTouched()
{
    if ((state_ != State::Releasable && state_ != State::Delivering) || !ready_)
    {
        return;
    }
    // Kept because the way out depends on the old state, which is about to be overwritten.
    const State was = state_;
    // Released before anything runs, so a finger still on the punyon cannot release it twice.
    state_ = State::Released;
    CArborSound::playSe(CArborSound::Se::Pick, 0.5f);
    // Runs before throwStuff, so the pile is still on the punyon during the callback.
    if (tappedCallback_)
    {
        tappedCallback_();
    }
    throwStuff();
    if (was == State::Releasable)
    {
        moveOnEnd();
    }
    else
    {
        moveOnComplete();
    }
}

void CDungeonPunyon::throwStuff()
{
    // The flying pile is handed to the node above the punyon's parent, so it no longer moves with
    // the punyon.
    e2d::Node* layer = getParent() != nullptr ? getParent()->getParent() : nullptr;
    if (item_ == nullptr || layer == nullptr)
    {
        return;
    }
    CDungeonStuff* item = item_;
    // Cleared first because the pile removes itself after its flight, and nothing here may use it
    // after that.
    item_ = nullptr;
    // The count flies with its pile.
    item->liftCount(nullptr);
    // Kept alive across the move: its old parent lets go of it first.
    item->retain();
    const e2d::Vec2 position = getPosition() + item->getPosition();
    // A bob still running would drag the pile back from its flight, and an unfinished pop would
    // call back into the punyon.
    item->stopAllActions();
    item->removeFromParentAndCleanup(true);
    item->setScale(3.0f);
    item->setPosition(position);
    item->setVisible(true);
    layer->addChild(item);
    item->release();
    item->runAction(e2d::Sequence::create(
        e2d::Spawn::create(e2d::RotateBy::create(0.5f, 180.0f),
                           e2d::JumpTo::create(0.5f, e2d::Vec2(getScreenHalfWidth(), -50.0f), 200.0f, 1), nullptr),
        e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonPunyon::moveOnComplete()
{
    const e2d::Vec2 t1 = randomPosition(e2d::Vec2(getScreenHalfWidth(), 620.0f), 20.0f);
    // An angle between 0 and pi has no negative sine, so the exit never points down. A random
    // value of 0.5 puts t2 500 points straight above t1, a leg of one second with 6 hops.
    const float theta = kPi * randomFloat();
    const e2d::Vec2 t2 = t1 + e2d::Vec2(std::cos(theta), std::sin(theta)) * 500.0f;
    // Both legs are built now, before the punyon moves, so the second must start from t1 and not
    // from getPosition(). Delivery is reported on arrival at t1, leaving only after the pause and
    // the second leg.
    runAction(e2d::Sequence::create(hopTo(getPosition(), t1), e2d::CallFunc::create([this] {
                                        if (deliveredCallback_)
                                        {
                                            deliveredCallback_();
                                        }
                                    }),
                                    e2d::DelayTime::create(1.0f), hopTo(t1, t2), e2d::CallFunc::create([this] {
                                        if (leftCallback_)
                                        {
                                            leftCallback_();
                                        }
                                    }),
                                    nullptr));
}

void CDungeonPunyon::moveOnEnd()
{
    const bool carriesTray = trayQuestion_ ? trayQuestion_() : false;
    // Shared by both ways out, of which only one runs, so the action ends up in a single sequence.
    auto left = e2d::CallFunc::create([this] {
        if (leftCallback_)
        {
            leftCallback_();
        }
    });
    if (carriesTray)
    {
        walk();
        // The same x as the player's finish point in CDungeonPlayer::moveToFinishPoint, and 32
        // points below it.
        const e2d::Vec2 target(getScreenHalfWidth() + 200.0f, 568.0f);
        runAction(e2d::Sequence::create(
            hopTo(getPosition(), target), e2d::CallFunc::create([this] {
                if (body_ != nullptr)
                {
                    body_->setAnimation(1, 2.0f);
                }
            }),
            e2d::DelayTime::create(0.5f), e2d::CallFunc::create([this] {
                takeTray();
                if (body_ != nullptr)
                {
                    body_->setAnimation(2, 1.0f);
                }
            }),
            e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] {
                if (body_ != nullptr)
                {
                    // Matches the move that follows: 300 points in 0.6 seconds is kRunSpeed, and
                    // 300 / 80 rounds down to 3 hops.
                    body_->jump(3, 0.6f);
                }
            }),
            e2d::MoveBy::create(0.6f, e2d::Vec2(300.0f, 0.0f)), left, nullptr));
        return;
    }
    idle();
    // Between pi and twice pi the sine is never positive, so the target's y is 0 or lower.
    const float theta = kPi + kPi * randomFloat();
    const e2d::Vec2 target = e2d::Vec2(std::cos(theta), std::sin(theta)) * 500.0f;
    runAction(e2d::Sequence::create(hopTo(getPosition(), target), left, nullptr));
}

void CDungeonPunyon::takeTray()
{
    if (body_ == nullptr)
    {
        return;
    }
    e2d::Sprite* sprite = body_->getBody();
    e2d::Sprite* tray = e2d::Sprite::createWithSpriteFrameName("icon_tray.png");
    if (tray == nullptr)
    {
        return;
    }
    const e2d::Size size = sprite->getContentSize();
    const e2d::Vec2 centre(size.width / 2.0f, size.height / 2.0f);
    tray->setScale(0.75f);
    tray->setPosition(centre + e2d::Vec2(0.0f, 16.0f));
    sprite->addChild(tray);
    // Called once the punyon's own tray is in place, so a callback that hides another tray leaves
    // no moment without one. If the sprite cannot be made, it is not called.
    if (trayCallback_)
    {
        trayCallback_();
    }
    // The jump ends 8 points above the centre, the lower of bobItem's two heights, so the bob
    // takes over without a jerk.
    tray->runAction(e2d::Sequence::create(e2d::JumpTo::create(0.2f, centre + e2d::Vec2(0.0f, 8.0f), 8.0f, 1),
                                          e2d::CallFunc::create([this, tray] { bobItem(tray, 1.0f); }), nullptr));
}

float CDungeonPunyon::getSortY() const
{
    // The body's height counts too: while it hangs 400 above a node at 300, the punyon sorts as
    // 700.
    return getPositionY() + (body_ != nullptr ? body_->getPositionY() : 0.0f);
}
