/*
 * Plays a scene in which a dog carries in a ball, the ball is thrown to the walker and back, and
 * the dog chases it and returns with the punyon. Each step starts the next from a callback in an
 * action sequence, from dogAppears to dogDisappears, which ends the scene. The same dog sprite
 * serves throughout and is a child of the parent, as the ball is. dog_ and ball_ are cleared
 * before their sprites remove themselves, so callbacks that read them must have finished by then.
 */
#include "scenes/quest/dungeon/CDungeonEventJapaneseCake.h"

#include "library/CMovableCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"

namespace {

// Where the ball sits in the dog's mouth.
const e2d::Vec2 kMouth(-24.0f, -18.0f);

// The middle of the top edge, where the dog comes in and finally leaves.
e2d::Vec2 topEdge()
{
    return e2d::Vec2(getScreenHalfWidth(), getScreenHeight());
}

} // namespace

void CDungeonEventJapaneseCake::play(std::function<void()> callback)
{
    endCallback_ = std::move(callback);
    if (endWithoutCast())
    {
        return;
    }
    dogAppears();
}

void CDungeonEventJapaneseCake::dogAppears()
{
    playKeptSe(CArborSound::Se::Dog);
    const e2d::Vec2 a = topEdge();
    const e2d::Vec2 b(getScreenHalfWidth(), meetY());
    dog_ = e2d::Sprite::createEmpty();
    dog_->setScale(3.0f);
    loopFrames(dog_, "bonus_chara_14_3_0.png", "bonus_chara_14_3_1.png");
    parent_->addChild(dog_);
    dog_->setPosition(a);
    // The ball is thrown 1.3 seconds in and the surprise mark follows 0.3 seconds later. ball_ is
    // created only below, which is in time because these callbacks run later.
    dog_->runAction(e2d::Sequence::create(e2d::MoveTo::create(1.0f, b), e2d::DelayTime::create(0.3f),
                                          e2d::CallFunc::create([this] { dogThrowsBall(); }),
                                          e2d::DelayTime::create(0.3f),
                                          e2d::CallFunc::create([this] { surpriseMark(true); }), nullptr));
    ball_ = figure("bonus_chara_15_0_0.png", 2.0f);
    ball_->setPosition(a + kMouth);
    parent_->addChild(ball_);
    // Moves of zero length make the ball snap down 6 and up 6 every quarter second instead of
    // gliding.
    e2d::Action* bob = e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -6.0f)), e2d::DelayTime::create(0.25f),
        e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, 6.0f)), e2d::DelayTime::create(0.25f), nullptr));
    bob->setTag(1);
    ball_->runAction(bob);
    // The same length and the same offset as the dog's move keep the ball at its mouth.
    ball_->runAction(e2d::MoveTo::create(1.0f, b + kMouth));
}

void CDungeonEventJapaneseCake::dogThrowsBall()
{
    CArborSound::playSe(CArborSound::Se::Jump);
    dog_->runAction(e2d::JumpBy::create(0.5f, e2d::Vec2::ZERO, 48.0f, 1));
    // The bob repeats forever and would go on shifting the ball in flight. The dog's actions are
    // left alone, since its sequence from dogAppears still has the surprise mark to show.
    ball_->stopAllActions();
    ball_->runAction(e2d::Sequence::create(
        e2d::JumpTo::create(1.5f, walker_->getPosition() + e2d::Vec2(0.0f, 50.0f), 64.0f, 3),
        e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this] { chefTakesBall(); }), nullptr));
    // These puffs take about 3 seconds. dogChasesBall uses the key "smoke" again 3.5 seconds after
    // the throw: 1.7 for the ball, 0.8 for chefTakesBall and 1.0 for chefThrowsBall.
    scheduleCallbackRepeated(
        [this](float) {
            e2d::Sprite* smoke = figure("effect_smoke.png", 1.0f);
            smoke->setOpacity(127);
            const float x = randomRange(-32.0f, 8.0f);
            const float y = randomRange(-24.0f, 8.0f);
            smoke->setPosition(dog_->getPosition() + e2d::Vec2(x, y));
            parent_->addChild(smoke);
            smoke->runAction(e2d::Sequence::create(
                e2d::Spawn::create(e2d::ScaleTo::create(0.5f, 1.5f), e2d::FadeTo::create(0.5f, 0), nullptr),
                e2d::RemoveSelf::create(true), nullptr));
        },
        0.5f, 5, 0.0f, "smoke");
}

void CDungeonEventJapaneseCake::chefTakesBall()
{
    parent_->reorderChild(walker_, 0);
    // The ball came to rest 50 above the walker, so a step up of 50 brings the walker to it; the
    // ball is then lifted another 30.
    walker_->runAction(e2d::Sequence::create(
        e2d::MoveBy::create(0.3f, e2d::Vec2(0.0f, 50.0f)),
        e2d::CallFunc::create([this] { ball_->runAction(e2d::MoveBy::create(0.2f, e2d::Vec2(0.0f, 30.0f))); }),
        e2d::DelayTime::create(0.5f), e2d::CallFunc::create([this] { chefThrowsBall(); }), nullptr));
}

void CDungeonEventJapaneseCake::chefThrowsBall()
{
    CArborSound::playSe(CArborSound::Se::Jump);
    // The body jumps, not the walker node, so the walker's position stays as it is for later
    // steps.
    walker_->getBody()->runAction(e2d::JumpBy::create(0.5f, e2d::Vec2::ZERO, 48.0f, 1));
    const e2d::Vec2 out(getScreenHalfWidth() - 80.0f, getScreenHeight());
    e2d::Sprite* ball = ball_;
    // Cleared at once, as the sprite now flies off and removes itself; the local pointer is enough
    // to start that flight.
    ball_ = nullptr;
    ball->runAction(
        e2d::Sequence::create(e2d::JumpTo::create(1.5f, out, 64.0f, 3), e2d::RemoveSelf::create(true), nullptr));
    // The dog sets off after 1.0 second while the ball flies for 1.5, so it starts before the ball
    // is gone.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] { dogChasesBall(); }),
                                    nullptr));
}

void CDungeonEventJapaneseCake::dogChasesBall()
{
    CArborSound::playSe(CArborSound::Se::Run, 0.5f);
    // Must come before the new move: stopping afterwards would also cancel that move and the call
    // of chefDoesAction behind it.
    dog_->stopAllActions();
    loopFrames(dog_, "bonus_chara_14_0_0.png", "bonus_chara_14_0_1.png", 0.1f);
    // Runs to the point the ball left by. The dog is not removed there, because dogBringsPunyon
    // uses the same sprite.
    dog_->runAction(e2d::Sequence::create(
        e2d::MoveTo::create(1.0f, e2d::Vec2(getScreenHalfWidth() - 80.0f, getScreenHeight())),
        e2d::CallFunc::create([this] { chefDoesAction(); }), nullptr));
    scheduleCallbackRepeated([this](float) { smokePuff(dog_->getPosition() + e2d::Vec2(0.0f, -48.0f)); }, 0.1f, 5,
                             0.0f, "smoke");
}

void CDungeonEventJapaneseCake::chefDoesAction()
{
    walker_->setDirection(CCharacter::Direction::Down, false);
    // The step down of 50 undoes the step up in chefTakesBall. The action's own callback is empty;
    // the 1.8 second delay decides when the dog returns.
    walker_->runAction(e2d::Sequence::create(
        e2d::MoveBy::create(0.3f, e2d::Vec2(0.0f, -50.0f)),
        e2d::CallFunc::create([this] { walker_->action(0, 1, 1.0f, [] {}); }), e2d::DelayTime::create(1.8f),
        e2d::CallFunc::create([this] {
            walker_->setDirection(CCharacter::Direction::Up, false);
            dogBringsPunyon();
        }),
        nullptr));
}

void CDungeonEventJapaneseCake::dogBringsPunyon()
{
    const e2d::Vec2 a = topEdge();
    const e2d::Vec2 b(getScreenHalfWidth(), meetY());
    dog_->stopAllActions();
    loopFrames(dog_, "bonus_chara_14_3_0.png", "bonus_chara_14_3_1.png");
    // Jumps from where the chase ended to the middle of the top edge, so the dog comes down the
    // centre again.
    dog_->setPosition(a);
    dog_->runAction(e2d::Sequence::create(e2d::MoveTo::create(1.0f, b), e2d::DelayTime::create(0.3f),
                                          e2d::CallFunc::create([this] { dogThrowsPunyon(); }), nullptr));
    parent_->reorderChild(punyon_, 0);
    punyon_->setPosition(a + kMouth);
    punyon_->setVisible(true);
    // Moves in step with the dog, held at its mouth by the same offset as the ball was.
    punyon_->runAction(e2d::MoveTo::create(1.0f, b + kMouth));
}

void CDungeonEventJapaneseCake::dogThrowsPunyon()
{
    CArborSound::playSe(CArborSound::Se::Jump);
    // The punyon lands after 1.0 second, the bark comes at 1.4 and the dog leaves at 2.2.
    dog_->runAction(e2d::Sequence::create(
        e2d::JumpBy::create(0.4f, e2d::Vec2::ZERO, 48.0f, 1), e2d::DelayTime::create(1.0f),
        e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Dog); }),
        e2d::JumpBy::create(0.3f, e2d::Vec2::ZERO, 48.0f, 1), e2d::DelayTime::create(0.5f),
        e2d::CallFunc::create([this] { dogDisappears(); }), nullptr));
    punyon_->runAction(e2d::Sequence::create(
        e2d::JumpTo::create(1.0f, e2d::Vec2(getScreenHalfWidth(), walker_->getPositionY() + 100.0f), 64.0f, 2),
        e2d::DelayTime::create(0.2f), nullptr));
}

void CDungeonEventJapaneseCake::dogDisappears()
{
    CArborSound::playSe(CArborSound::Se::Run, 0.5f);
    dog_->stopAllActions();
    loopFrames(dog_, "bonus_chara_14_0_0.png", "bonus_chara_14_0_1.png", 0.1f);
    // dog_ is cleared before endScene, so getDog gives null from then on; the sprite removes
    // itself in the next step of its own sequence.
    dog_->runAction(e2d::Sequence::create(e2d::MoveTo::create(1.0f, topEdge()), e2d::CallFunc::create([this] {
                                              dog_ = nullptr;
                                              endScene(true);
                                          }),
                                          e2d::RemoveSelf::create(true), nullptr));
    // The callback reads dog_, so the puffs must end before the run does: they take about 0.6
    // seconds, and dog_ becomes null after 1.0.
    scheduleCallbackRepeated([this](float) { smokePuff(dog_->getPosition() + e2d::Vec2(0.0f, -48.0f)); }, 0.1f, 5,
                             0.0f, "smoke");
}
