/*
 * Shows a shop's car with its shadow, lets it idle and drives it off the screen in a manner chosen
 * by kind_. setup() comes first, as it loads the pictures, places the node and sets the kind;
 * start() then idles, waits and hands over to startMoving(). The drive itself moves this node, so
 * car and shadow leave together, while shaking, bobbing and hopping mostly act on the car sprite
 * alone. The caller's callback is the last step of the node's drive sequence.
 */
#include "scenes/quest/dungeon/CGoOffShopCar.h"

#include "core/Director.h"
#include "core/Log.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {
// Every car leaves off the lower left by the same distance.
const e2d::Vec2 kGoneBy(-600.0f, -300.0f);
const e2d::Color3B kSmokeColour(230, 230, 200);
constexpr float kPuffSeconds = 0.5f;

// The straight exit: it begins slowly and gains speed, covering the same offset whatever the
// duration.
e2d::FiniteTimeAction* driveOff(float seconds)
{
    return e2d::EaseSineIn::create(e2d::MoveBy::create(seconds, kGoneBy));
}

// Whether the callback is empty is tested when the action runs, so callers may pass an empty
// function.
e2d::FiniteTimeAction* thenCall(std::function<void()> callback)
{
    return e2d::CallFunc::create([callback] {
        if (callback)
        {
            callback();
        }
    });
}
} // namespace

CGoOffShopCar* CGoOffShopCar::create()
{
    auto* car = new (std::nothrow) CGoOffShopCar();
    if (car != nullptr && car->init())
    {
        car->autorelease();
        return car;
    }
    delete car;
    return nullptr;
}

void CGoOffShopCar::setup(ShopCategory kind)
{
    char name[48];
    std::snprintf(name, sizeof name, "car_pic_%u_shadow.png", kind);
    shadow_ = e2d::Sprite::create(name);
    std::snprintf(name, sizeof name, "car_pic_%u.png", kind);
    car_ = e2d::Sprite::create(name);
    // Both pictures or neither: nothing has been added as a child yet, so dropping the pointers is
    // enough. The kind is still stored, so a later start() for kinds 1 to 6 moves the empty node
    // and reaches its callback.
    if (car_ == nullptr || shadow_ == nullptr)
    {
        e2d::log("CGoOffShopCar: no car picture for kind %u", kind);
        car_ = nullptr;
        shadow_ = nullptr;
        kind_ = kind;
        return;
    }
    // The anchor is the lower right corner for both sprites, which lines them up. The shadow is
    // added first and so is drawn beneath the car.
    shadow_->setAnchorPoint(e2d::Vec2(1.0f, 0.0f));
    shadow_->setOpacity(127);
    addChild(shadow_);
    car_->setAnchorPoint(e2d::Vec2(1.0f, 0.0f));
    addChild(car_);
    // As x is the car's right edge, half its width is added to centre it: with a half width of 320
    // and a car 400 wide, x is 520 and the car spans 120 to 520.
    float x = getScreenHalfWidth() + car_->getContentSize().width / 2.0f;
    if (kind >= 4 && kind <= 6)
    {
        x += 40.0f;
    }
    setPosition(e2d::Vec2(x, kind == 3 ? 100.0f : 300.0f));
    kind_ = kind;
}

void CGoOffShopCar::play(CArborSound::Se se, float gain)
{
    playedSounds_.push_back(se);
    CArborSound::playSe(se, gain);
}

void CGoOffShopCar::playStart(CArborSound::Se se, float gain)
{
    // The flag is read when the sound is due, so skipping after start() still silences it. Idle
    // sounds go straight to play() and are not affected.
    if (!skipped_)
    {
        play(se, gain);
    }
}

void CGoOffShopCar::idling()
{
    if (kind_ == 5 || car_ == nullptr)
    {
        return;
    }
    if (kind_ == 3)
    {
        play(CArborSound::Se::Bubble, 1.0f);
        // The two moves cancel out, so the car does not drift. One cycle takes 1.5 s, the same as
        // kMeatStartDelay, so the car is about back at its rest height when the drive begins.
        car_->runAction(e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(
            e2d::EaseSineInOut::create(e2d::MoveBy::create(0.75f, e2d::Vec2(0.0f, 64.0f))),
            e2d::EaseSineInOut::create(e2d::MoveBy::create(0.75f, e2d::Vec2(0.0f, -64.0f))))));
        return;
    }
    // Stretches the height by 1% and back; the anchor is at the bottom edge, so the car's foot
    // stays in place.
    car_->runAction(e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(
        e2d::ScaleTo::createXY(0.1f, 1.0f, 1.01f), e2d::ScaleTo::createXY(0.1f, 1.0f, 1.0f))));
    play(CArborSound::Se::CarIdle2, 1.0f);
}

void CGoOffShopCar::start(std::function<void()> callback)
{
    idling();
    const float delay = kind_ == 3 ? kMeatStartDelay : kStartDelay;
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(delay),
                                                  e2d::CallFunc::create([this, callback] { startMoving(callback); })));
}

void CGoOffShopCar::startMoving(std::function<void()> callback)
{
    // For a kind outside 1 to 6 the callback is not called either.
    switch (kind_)
    {
    case 1:
        startBread(std::move(callback));
        break;
    case 2:
        startCake(std::move(callback));
        break;
    case 3:
        startMeat(std::move(callback));
        break;
    case 4:
        startFish(std::move(callback));
        break;
    case 5:
        startRice(std::move(callback));
        break;
    case 6:
        startJapaneseCake(std::move(callback));
        break;
    default:
        break;
    }
}

void CGoOffShopCar::startBread(std::function<void()> callback)
{
    playStart(CArborSound::Se::CarStart1, 1.0f);
    if (car_ != nullptr)
    {
        // The idle action repeats forever, so it has to be stopped or it would go on during the
        // drive.
        car_->stopAllActions();
    }
    e2d::BezierConfig path;
    // BezierBy takes points relative to the start: the first control point pulls the car to the
    // right before the curve turns to the lower left.
    path.controlPoint1 = e2d::Vec2(300.0f, -150.0f);
    path.controlPoint2 = e2d::Vec2(0.0f, -225.0f);
    path.endPosition = kGoneBy;
    // The two nested eases make a very slow start: at half time the curve has advanced about 0.10,
    // where a single ease would give 0.29.
    runAction(e2d::Sequence::createWithTwoActions(
        e2d::EaseSineIn::create(e2d::EaseSineIn::create(e2d::BezierBy::create(1.3416407f, path))),
        thenCall(std::move(callback))));
}

void CGoOffShopCar::startCake(std::function<void()> callback)
{
    if (car_ != nullptr)
    {
        car_->stopAllActions();
    }
    // Pulls forward to the upper right, pauses for 0.2 s and then shoots off, about 0.92 s in all.
    // The moves add up, so the car ends at (-540, -270) from its start, not at the full kGoneBy.
    // The start sound waits for the dash.
    runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::MoveBy::create(0.5f, e2d::Vec2(60.0f, 30.0f))),
                                    e2d::DelayTime::create(0.2f),
                                    e2d::CallFunc::create([this] { playStart(CArborSound::Se::CarStart2, 0.75f); }),
                                    driveOff(0.2236068f), thenCall(std::move(callback)), nullptr));
}

void CGoOffShopCar::startMeat(std::function<void()> callback)
{
    playStart(CArborSound::Se::Bubble, 2.0f);
    if (car_ != nullptr)
    {
        car_->stopAllActions();
        const float height = e2d::Director::getInstance()->getWinSize().height;
        // The car rises on its own while the node carries the shadow to the lower left. The rise
        // lasts height / 700 s, 1.6 s for a height of 1120, but the callback follows the node's
        // 1.118 s.
        car_->runAction(e2d::EaseSineIn::create(e2d::MoveBy::create(height / 700.0f, e2d::Vec2(0.0f, height))));
    }
    runAction(e2d::Sequence::createWithTwoActions(driveOff(1.118034f), thenCall(std::move(callback))));
}

void CGoOffShopCar::startFish(std::function<void()> callback)
{
    playStart(CArborSound::Se::CarStart3, 1.0f);
    // Rocks the whole node, shadow included, by 4 degrees and back; it runs beside the drive as a
    // separate action. The idle shake of the car sprite is not stopped here.
    runAction(e2d::RepeatForever::create(
        e2d::Sequence::createWithTwoActions(e2d::RotateBy::create(0.1f, -4.0f), e2d::RotateBy::create(0.1f, 4.0f))));
    runAction(e2d::Sequence::createWithTwoActions(driveOff(0.8385255f), thenCall(std::move(callback))));
}

void CGoOffShopCar::startRice(std::function<void()> callback)
{
    playStart(CArborSound::Se::Bell, 0.5f);
    if (car_ != nullptr)
    {
        car_->stopAllActions();
    }
    runAction(e2d::Sequence::createWithTwoActions(driveOff(1.118034f), thenCall(std::move(callback))));
}

void CGoOffShopCar::startJapaneseCake(std::function<void()> callback)
{
    playStart(CArborSound::Se::CarStart4, 1.0f);
    // EaseIn at rate 1.5 around the sine ease holds the car back: after half the time it has
    // covered about 0.15 of the way.
    runAction(e2d::Sequence::createWithTwoActions(
        e2d::EaseIn::create(e2d::EaseSineIn::create(e2d::MoveBy::create(1.9166297f, kGoneBy)), 1.5f),
        thenCall(std::move(callback))));
    if (car_ != nullptr)
    {
        // The hop and the tilt both last 0.8 s (0.3 + 0.2 + 0.3), so the squash to 0.9 comes just
        // as the car lands.
        car_->runAction(e2d::Sequence::create(
            e2d::Spawn::createWithTwoActions(e2d::JumpBy::create(0.8f, e2d::Vec2(0.0f, 0.0f), 10.0f, 1),
                                             e2d::Sequence::create(e2d::RotateBy::create(0.3f, 5.0f),
                                                                   e2d::DelayTime::create(0.2f),
                                                                   e2d::RotateBy::create(0.3f, -5.0f), nullptr)),
            e2d::ScaleTo::createXY(0.1f, 1.0f, 0.9f), e2d::ScaleTo::createXY(0.1f, 1.0f, 1.0f), nullptr));
    }
    puffSmoke();
}

e2d::Sprite* CGoOffShopCar::makePuff(float scale, const e2d::Vec2& position)
{
    // Puffs are children of the parent, not of the car, so they stay behind when it drives on.
    // Without a parent there is no smoke, and positions must be in the parent's coordinates.
    e2d::Node* parent = getParent();
    e2d::Sprite* puff = e2d::Sprite::createWithSpriteFrameName("effect_failure.png");
    if (parent == nullptr || puff == nullptr)
    {
        return nullptr;
    }
    puff->setColor(kSmokeColour);
    puff->setScale(scale);
    puff->setPosition(position);
    parent->addChild(puff);
    return puff;
}

void CGoOffShopCar::puffSmoke()
{
    const float carHeight = car_ != nullptr ? car_->getContentSize().height : 0.0f;
    const e2d::Vec2 exhaust(getPositionX() - 80.0f, getPositionY() + carHeight / 2.0f - 40.0f);
    for (int i = 0; i < 10; ++i)
    {
        e2d::Sprite* puff = makePuff(3.0f, exhaust);
        if (puff == nullptr)
        {
            continue;
        }
        // Steps of 72 degrees give five directions, each used twice: puffs 0 and 5 both go to
        // angle 0, modulo a full turn.
        const float angle = static_cast<float>(i) * 72.0f * static_cast<float>(M_PI) / 180.0f;
        const e2d::Vec2 away(100.0f * std::cos(angle), 100.0f * std::sin(angle));
        // A faded puff removes itself; otherwise it would stay in the parent as an invisible
        // child.
        puff->runAction(e2d::Sequence::createWithTwoActions(
            e2d::Spawn::create(e2d::MoveBy::create(kPuffSeconds, away), e2d::ScaleTo::create(kPuffSeconds, 3.0f),
                               e2d::FadeTo::create(kPuffSeconds, 0), nullptr),
            e2d::RemoveSelf::create(true)));
    }
    scheduleCallbackRepeated(
        [this, carHeight](float) {
            // The position is read anew on each call, so these puffs trail the moving car, unlike
            // the burst above.
            e2d::Sprite* puff =
                makePuff(2.0f, getPosition() + randomPosition(e2d::Vec2(-80.0f, carHeight / 2.0f), 40.0f));
            if (puff != nullptr)
            {
                puff->runAction(e2d::Sequence::createWithTwoActions(
                    e2d::Spawn::createWithTwoActions(e2d::ScaleTo::create(kPuffSeconds, 3.0f),
                                                     e2d::FadeTo::create(kPuffSeconds, 0)),
                    e2d::RemoveSelf::create(true)));
            }
        },
        0.1f, 8, 1.0f, "smoke");
}
