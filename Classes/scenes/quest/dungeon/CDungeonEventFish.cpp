/*
 * Plays a chase: a cat jumps in and flees to the right, the walker dashes after it and returns
 * from the left with the punyon above it. The steps form one chain, each started by a callback at
 * the end of an action, from catAppears to bow, which ends the scene. walkerStart_ is saved at the
 * beginning and is the point the later steps return to. The sounds, leaves and smoke are timed
 * beside the chain and do not hold it up.
 */
#include "scenes/quest/dungeon/CDungeonEventFish.h"

#include "library/CMovableCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"

#include <cstdio>

namespace {

// The leaves' burst flies left, back the way the cat came.
constexpr float kLeftwards = 3.141592f;
// Tints the smoke of the return; the outward dash calls smokePuff without a colour.
const e2d::Color3B kPaleSmoke(200, 220, 255);

} // namespace

void CDungeonEventFish::play(std::function<void()> callback)
{
    endCallback_ = std::move(callback);
    if (endWithoutCast())
    {
        return;
    }
    // Saved before anything moves the walker: chefChases shifts it up by 64 and chefGoes takes it
    // off the screen.
    walkerStart_ = walker_->getPosition();
    catAppears();
}

void CDungeonEventFish::catAppears()
{
    playKeptSe(CArborSound::Se::Jump);
    cat_ = figure("bonus_chara_8_1_1.png", 4.0f);
    cat_->setPosition(e2d::Vec2(-64.0f, meetY()));
    addChild(cat_);
    cat_->runAction(e2d::Sequence::create(
        e2d::JumpTo::create(0.5f, e2d::Vec2(getScreenHalfWidth(), meetY()), 24.0f, 1), e2d::CallFunc::create([this] {
            cat_->setSpriteFrameByName("bonus_chara_8_1_0.png");
            chefChases();
        }),
        nullptr));
}

void CDungeonEventFish::chefChases()
{
    surpriseMark(false);
    // The walker steps up 64 units after a pause; the cat flees only when that step is done.
    walker_->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.75f),
                                             e2d::MoveBy::create(0.25f, e2d::Vec2(0.0f, 64.0f)),
                                             e2d::CallFunc::create([this] { catRunsAway(); }), nullptr));
}

void CDungeonEventFish::catRunsAway()
{
    cat_->setSpriteFrameByName("bonus_chara_8_3_0.png");
    const e2d::Vec2 f(screenW() + 64.0f, cat_->getPositionY());
    const e2d::Vec2 burstAt(screenW() + 64.0f, meetY());
    auto turn = [this] {
        cat_->setSpriteFrameByName("bonus_chara_8_1_1.png");
        CArborSound::playSe(CArborSound::Se::Jump);
    };
    e2d::Sprite* cat = cat_;
    // Clears cat_ before the sprite removes itself, so getCat does not return a removed sprite.
    // RemoveSelf works on the sprite that runs the sequence and does not need cat_.
    auto gone = [this] {
        cat_ = nullptr;
        chefGoes();
    };
    // The leaves burst 0.4 seconds into the 0.5 second leap, just before the cat reaches its end
    // point beyond the right edge.
    cat->runAction(e2d::Sequence::create(
        e2d::JumpBy::create(0.25f, e2d::Vec2::ZERO, 24.0f, 1), e2d::DelayTime::create(0.5f), e2d::CallFunc::create(turn),
        e2d::Spawn::create(e2d::JumpTo::create(0.5f, f, 24.0f, 1),
                           e2d::Sequence::create(e2d::DelayTime::create(0.4f), e2d::CallFunc::create([this, burstAt] {
                                                     leafBurst(burstAt, kLeftwards);
                                                 }),
                                                 nullptr),
                           nullptr),
        e2d::CallFunc::create(gone), e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonEventFish::chefGoes()
{
    const e2d::Vec2 f2(screenW() + 64.0f, meetY());
    const e2d::Vec2 burstAt(screenW() + 64.0f, meetY());
    // Holds for the dash only; chefBacks sets the speed back to 1.
    walker_->setSpeed(4.0f);
    walker_->setDirection(CCharacter::Direction::Right, false);
    // EaseBackIn first pulls the walker back a little, then shoots it forward. The run sound
    // starts at 0.3 seconds and the leaves fly at 0.9, shortly before the move ends at 1.0. One
    // more second off screen follows before chefBacks.
    walker_->runAction(e2d::Sequence::create(
        e2d::Spawn::create(
            e2d::EaseBackIn::create(e2d::MoveTo::create(1.0f, f2)),
            e2d::Sequence::create(e2d::DelayTime::create(0.3f),
                                  e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Run, 0.5f); }),
                                  e2d::DelayTime::create(0.6f),
                                  e2d::CallFunc::create([this, burstAt] { leafBurst(burstAt, kLeftwards); }), nullptr),
            nullptr),
        e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] { chefBacks(); }), nullptr));
    // These puffs last about a second, so they are over when chefBacks uses the key "smoke" again,
    // 2 seconds after the dash began.
    scheduleCallbackRepeated([this](float) { smokePuff(walker_->getPosition() + e2d::Vec2(0.0f, -48.0f)); }, 0.1f, 10,
                             0.0f, "smoke");
}

void CDungeonEventFish::chefBacks()
{
    const e2d::Vec2 stuck[] = {{-24.0f, -40.0f}, {18.0f, -30.0f}, {-18.0f, 20.0f}};
    char name[32];
    for (const e2d::Vec2& at : stuck)
    {
        std::snprintf(name, sizeof name, "bonus_chara_9_0_%u.png", static_cast<unsigned>(randomInt(0, 2)));
        e2d::Sprite* leaf = figure(name, 1.2f);
        leaf->setRotation(randomFloat() * 360.0f);
        leaf->setPosition(at);
        walker_->addChild(leaf);
        // The first delay covers the walker's slide in and the second its turns: 1.2 + 2.0 = 3.2
        // seconds, the moment bow starts, so the leaves drop off as the walker bows.
        leaf->runAction(e2d::Sequence::create(
            e2d::DelayTime::create(1.2f), e2d::DelayTime::create(2.0f),
            e2d::Spawn::create(e2d::JumpBy::create(0.3f, e2d::Vec2(0.0f, -12.0f), 24.0f, 1), e2d::FadeTo::create(0.3f, 0),
                               nullptr),
            e2d::RemoveSelf::create(true), nullptr));
    }
    CArborSound::playSe(CArborSound::Se::Brake, 0.8f);
    // Re-enters from the left at the saved height, which also undoes the step up made in
    // chefChases.
    walker_->setPosition(e2d::Vec2(-64.0f, walkerStart_.y));
    // The slide of 1.2 seconds, two turns of 0.5 and a last pause of 1.0 put bow at 3.2 seconds.
    walker_->runAction(e2d::Sequence::create(
        e2d::EaseBackOut::create(e2d::MoveTo::create(1.2f, walkerStart_)), e2d::CallFunc::create([this] {
            walker_->setSpeed(1.0f);
            walker_->setDirection(CCharacter::Direction::Left, false);
        }),
        e2d::DelayTime::create(0.5f),
        e2d::CallFunc::create([this] { walker_->setDirection(CCharacter::Direction::Right, false); }),
        e2d::DelayTime::create(0.5f),
        e2d::CallFunc::create([this] { walker_->setDirection(CCharacter::Direction::Up, false); }),
        e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] { bow(); }), nullptr));
    scheduleCallbackRepeated(
        [this](float) { smokePuff(walker_->getPosition() + e2d::Vec2(0.0f, -48.0f), kPaleSmoke); }, 0.1f, 6, 0.0f,
        "smoke");
    parent_->reorderChild(punyon_, 0);
    // Taken from the walker's position, so it must come after the walker has been put at the left
    // edge.
    punyon_->setPosition(walker_->getPosition() + e2d::Vec2(0.0f, 48.0f));
    punyon_->setVisible(true);
    // The same easing, length and 48 unit offset as the walker's slide keep the punyon above it
    // all the way. It then leaps off and lands at 1.2 + 1.0 + 0.5 = 2.7 seconds, before the bow at
    // 3.2.
    punyon_->runAction(e2d::Sequence::create(
        e2d::EaseBackOut::create(e2d::MoveTo::create(1.2f, walkerStart_ + e2d::Vec2(0.0f, 48.0f))),
        e2d::DelayTime::create(1.0f), e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Jump); }),
        e2d::JumpTo::create(0.5f, e2d::Vec2(getScreenHalfWidth(), walkerStart_.y + 152.0f), 24.0f, 1), nullptr));
}

void CDungeonEventFish::bow()
{
    walker_->action(0, 1, 1.0f, [this] {
        walker_->setMoveSpeed(2.0f);
        // The scene ends from moveTo's callback, once the walker is at its starting point.
        walker_->moveTo(walkerStart_, [this] { endScene(true); });
    });
}
