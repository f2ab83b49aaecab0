/*
 * Plays the rice shop's scene as a chain of timed actions, each step started from the end of the
 * one before. The bird crosses the screen, comes back to the middle and leaves a burst of leaves
 * there; out of it the punyon falls, lands and huffs, and that last emotion ends the scene. The
 * chef's song starts from a timer of its own and runs beside the chain, which does not wait for
 * it. The steps share the bird, the walker and the punyon, so the cast has to be in place before
 * play.
 */
#include "scenes/quest/dungeon/CDungeonEventRice.h"

#include "library/CMovableCharacter.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CPunyon.h"

namespace {

// The leaves fall straight down from the bird.
constexpr float kDownwards = 4.712388f;

} // namespace

void CDungeonEventRice::play(std::function<void()> callback)
{
    // Stored before the cast is checked, so the callback is in place however the scene ends. The
    // steps below use the walker and the punyon without a null test, so none may start ahead of
    // the early return.
    endCallback_ = std::move(callback);
    if (endWithoutCast())
    {
        return;
    }
    birdAppears();
    scheduleCallbackOnce([this](float) { chefSings(); }, 0.2f, "sing");
}

void CDungeonEventRice::birdAppears()
{
    playKeptSe(CArborSound::Se::Bird);
    bird_ = figure("bonus_chara_11_2_0.png", 4.0f);
    loopFrames(bird_, "bonus_chara_11_2_0.png", "bonus_chara_11_2_1.png");
    addChild(bird_);
    const e2d::Vec2 a(screenW() + 64.0f, meetY());
    const e2d::Vec2 b(-64.0f, meetY());
    bird_->setPosition(a);
    // A steady 300 units a second whatever the screen's width: at 640 wide the way is 768 units
    // and takes 2.56 s.
    const float t = b.distance(a) / 300.0f;
    auto cheer = [this] {
        playKeptSe(CArborSound::Se::Bird);
        e2d::Sprite* fun = figure("emotion_fun.png", 0.5f);
        const e2d::Size size = bird_->getContentSize();
        fun->setPosition(e2d::Vec2(size.width * 0.6f, size.height * 0.6f));
        // As a child of the bird the emotion flies along with it. The strong ease holds the fade
        // back: halfway through, only about 3 % of it is done (0.5 to the power 5).
        bird_->addChild(fun);
        fun->runAction(e2d::Sequence::create(
            e2d::Spawn::create(e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, 24.0f)),
                               e2d::EaseIn::create(e2d::FadeOut::create(1.0f), 5.0f), nullptr),
            e2d::RemoveSelf::create(true), nullptr));
    };
    // The way back starts from the end of this move, when the bird is beyond the left edge and can
    // be turned round unseen.
    bird_->runAction(
        e2d::Sequence::create(e2d::MoveTo::create(t, b), e2d::CallFunc::create([this] { birdGoes(); }), nullptr));
    bird_->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.4f * t), e2d::CallFunc::create(cheer), nullptr));
}

void CDungeonEventRice::chefSings()
{
    surpriseMark(true);
    auto song = [this] {
        playKeptSe(CArborSound::Se::Song);
        // Each round of the song starts from the callback of the round before, so the two cannot
        // overlap; the turn upwards follows 0.2 s after the second.
        walker_->action(0, 1, 1.0f, [this] {
            playKeptSe(CArborSound::Se::Song);
            walker_->action(0, 1, 1.0f, [this] {
                runAction(e2d::Sequence::create(e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this] {
                                                    walker_->setDirection(CCharacter::Direction::Up, true);
                                                }),
                                                nullptr));
            });
        });
    };
    walker_->runAction(e2d::Sequence::create(e2d::DelayTime::create(1.5f), e2d::CallFunc::create(song), nullptr));
}

void CDungeonEventRice::birdGoes()
{
    const e2d::Vec2 l(-64.0f, meetY());
    const e2d::Vec2 c(getScreenHalfWidth(), meetY());
    const float t = c.distance(l) / 250.0f;
    bird_->setFlippedX(true);
    bird_->setPosition(l);
    // The four turns add up to zero (40 - 40 - 40 + 40), so the endless rocking does not drift.
    bird_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::RotateBy::create(0.2f, 40.0f), e2d::RotateBy::create(0.2f, -40.0f),
                              e2d::RotateBy::create(0.2f, -40.0f), e2d::RotateBy::create(0.2f, 40.0f), nullptr)));
    // The three parts last 0.4 + 0.4 + 0.2 of t, so they end together with the move to the middle
    // below. Their heights add up to -120 + 120 + 200 = 200, which is where the leaves burst;
    // change one and the burst point must follow.
    bird_->runAction(e2d::Sequence::create(
        e2d::EaseBounceInOut::create(e2d::MoveBy::create(0.4f * t, e2d::Vec2(0.0f, -120.0f))),
        e2d::EaseBounceInOut::create(e2d::MoveBy::create(0.4f * t, e2d::Vec2(0.0f, 120.0f))),
        e2d::EaseBounceInOut::create(e2d::MoveBy::create(0.2f * t, e2d::Vec2(0.0f, 200.0f))),
        e2d::CallFunc::create([this] {
            leafBurst(e2d::Vec2(getScreenHalfWidth(), meetY() + 200.0f), kDownwards);
        }),
        e2d::DelayTime::create(0.5f), e2d::CallFunc::create([this] { punyonDrops(); }), nullptr));
    bird_->runAction(e2d::MoveTo::create(t, c));
}

void CDungeonEventRice::punyonDrops()
{
    const float landY = walker_->getPositionY() + 100.0f;
    e2d::Sprite* body = punyon_->getBody()->getBody();
    // The body starts at the window's top edge, whatever the window's height.
    body->setPositionY(screenH() - landY);
    // The punyon itself stands on its landing spot from the start and only its inner body falls,
    // so the fall can end at the body's own zero point.
    punyon_->setPosition(e2d::Vec2(getScreenHalfWidth(), landY));
    punyon_->setVisible(true);
    // Three turns of a third of a second fill the one-second fall. With the half turn of the
    // bounce they make 720 degrees, so the body comes to rest upright.
    body->runAction(e2d::Sequence::create(
        e2d::Spawn::create(e2d::Sequence::create(e2d::RotateBy::create(1.0f / 3.0f, 180.0f),
                                                 e2d::RotateBy::create(1.0f / 3.0f, 180.0f),
                                                 e2d::RotateBy::create(1.0f / 3.0f, 180.0f), nullptr),
                           e2d::MoveTo::create(1.0f, e2d::Vec2::ZERO), nullptr),
        e2d::Spawn::create(e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Punyon); }),
                           e2d::JumpBy::create(0.5f, e2d::Vec2::ZERO, 128.0f, 1), e2d::RotateBy::create(0.5f, 180.0f),
                           nullptr),
        e2d::CallFunc::create([this] { punyonDosesEmotion(); }), nullptr));
}

void CDungeonEventRice::punyonDosesEmotion()
{
    e2d::Sprite* huff = figure("emotion_huff.png", 0.0f);
    huff->setPosition(e2d::Vec2(12.0f, 24.0f));
    punyon_->addChild(huff);
    // A turn without duration followed by a pause makes the mark snap round by a quarter ten times
    // a second instead of spinning smoothly.
    huff->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::RotateBy::create(0.0f, 90.0f), e2d::DelayTime::create(0.1f), nullptr)));
    // The scene ends after 1.0 + 0.3 + 0.2 = 1.5 s. The removal stays last, because it stops the
    // mark's actions and with them the rest of this sequence.
    huff->runAction(e2d::Sequence::create(e2d::EaseBounceOut::create(e2d::ScaleTo::create(1.0f, 2.0f)),
                                          e2d::DelayTime::create(0.3f), e2d::ScaleTo::create(0.2f, 0.0f),
                                          e2d::CallFunc::create([this] { endScene(true); }),
                                          e2d::RemoveSelf::create(true), nullptr));
}
