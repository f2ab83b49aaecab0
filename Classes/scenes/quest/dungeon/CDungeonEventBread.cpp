/*
 * Plays the bread shop's scene as a chain in which each step starts the next from an action's
 * callback. A sheep comes down and bleats, the chef falls asleep, a bubble rises from him, and
 * another bubble brings the punyon down, bursts and wakes him. The sheep and the bubbles are
 * children of the parent and remove themselves. The waits of the chef's steps run on the event, so
 * it must be on the stage for the scene to go on.
 */
#include "scenes/quest/dungeon/CDungeonEventBread.h"

#include "library/CMovableCharacter.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CPunyon.h"

void CDungeonEventBread::play(std::function<void()> callback)
{
    endCallback_ = std::move(callback);
    if (endWithoutCast())
    {
        return;
    }
    sheep_ = figure("bonus_chara_1_0_0.png", 3.0f);
    loopFrames(sheep_, "bonus_chara_1_3_0.png", "bonus_chara_1_3_1.png");
    parent_->addChild(sheep_);
    sheepArrives();
}

void CDungeonEventBread::sheepArrives()
{
    const e2d::Vec2 a(getScreenHalfWidth(), screenH());
    const e2d::Vec2 b(getScreenHalfWidth(), meetY());
    const float d = b.distance(a);
    sheep_->setPosition(a);
    auto bleat = [this] {
        CArborSound::playSe(CArborSound::Se::Sheep);
        // The loop has to stop first, or its next frame would replace the bleating picture.
        sheep_->stopActionByTag(kLoopTag);
        sheep_->setSpriteFrameByName("bonus_chara_1_4_0.png");
    };
    auto leave = [this, a, d] {
        chefSleeps();
        loopFrames(sheep_, "bonus_chara_1_0_0.png", "bonus_chara_1_0_1.png");
        // The member is cleared before the sheep walks off and removes itself, so it never points
        // to a sprite that is gone; the local carries the pointer for the last action.
        e2d::Sprite* sheep = sheep_;
        sheep_ = nullptr;
        sheep->runAction(e2d::Sequence::create(e2d::MoveTo::create(d / 300.0f, a), e2d::RemoveSelf::create(true), nullptr));
    };
    sheep_->runAction(e2d::Sequence::create(e2d::MoveTo::create(d / 300.0f, b), e2d::DelayTime::create(1.0f),
                                            e2d::CallFunc::create(bleat), e2d::DelayTime::create(1.5f),
                                            e2d::CallFunc::create(leave), nullptr));
}

void CDungeonEventBread::chefSleeps()
{
    CArborSound::playSe(CArborSound::Se::Bubble);
    walker_->action(0, 0, 1.0f, nullptr);
    runAction(e2d::Sequence::create(e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] { bubblePops(); }),
                                    nullptr));
}

void CDungeonEventBread::bubblePops()
{
    CArborSound::playSe(CArborSound::Se::Bubble);
    e2d::Sprite* bubble = figure("bonus_chara_2_0_0.png", 1.0f);
    bubble->setOpacity(0);
    bubble->setPosition(walker_->getPosition());
    parent_->addChild(bubble);
    swaySideways(bubble);
    const e2d::Vec2 c(bubble->getPositionX(), screenH());
    // The three run together and the step ends with the longest. From y 280 to a screen top of 960
    // the climb takes 2.72 s, while growing and fading in are done after 0.5 s.
    bubble->runAction(e2d::Sequence::create(
        e2d::Spawn::create(e2d::ScaleTo::create(0.5f, 4.0f), e2d::FadeTo::create(0.5f, 255),
                           e2d::MoveTo::create(c.distance(bubble->getPosition()) / 250.0f, c), nullptr),
        e2d::CallFunc::create([this] { punyonArrives(); }), e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonEventBread::punyonArrives()
{
    e2d::Sprite* bubble = figure("bonus_chara_2_0_0.png", 4.0f);
    bubble->setPosition(e2d::Vec2(getScreenHalfWidth(), screenH()));
    parent_->addChild(bubble);
    const e2d::Vec2 d(bubble->getPositionX(), meetY());
    const float t = d.distance(bubble->getPosition()) / 300.0f;
    auto burst = [bubble] {
        bubble->stopActionByTag(kSwayTag);
        bubble->setSpriteFrameByName("bonus_chara_2_0_1.png");
        bubble->runAction(e2d::Sequence::create(
            e2d::Spawn::create(e2d::ScaleTo::create(0.2f, 6.0f), e2d::FadeTo::create(0.2f, 0), nullptr),
            e2d::RemoveSelf::create(true), nullptr));
    };
    swaySideways(bubble);
    bubble->runAction(e2d::Sequence::create(e2d::MoveTo::create(t, d), e2d::CallFunc::create(burst), nullptr));

    // The punyon must already be a child of parent_, since this only changes its place in the
    // order.
    parent_->reorderChild(punyon_, 0);
    punyon_->setVisible(true);
    CPunyon* creature = punyon_->getBody();
    creature->setShadowVisible(false);
    // The punyon starts 48 points above the bubble and ends 48 above its goal in the same time t
    // with the same sway, so the two come down as one.
    punyon_->setPosition(bubble->getPosition() + e2d::Vec2(0.0f, 48.0f));
    auto land = [this, d] {
        CArborSound::playSe(CArborSound::Se::Break);
        chefAwakes();
        punyon_->stopActionByTag(kSwayTag);
        // The sway may have left the punyon off to one side, so it is set on the meeting point.
        // That lowers the node by 48, and the inner body is raised by 48 in return; the jump to
        // zero then brings it down to its shadow.
        punyon_->setPosition(d);
        CPunyon* body = punyon_->getBody();
        body->setShadowVisible(true);
        body->getBody()->setPositionY(48.0f);
        body->getBody()->runAction(
            e2d::Sequence::create(e2d::JumpTo::create(0.5f, e2d::Vec2::ZERO, 64.0f, 1), e2d::CallFunc::create([this] {
                                      CArborSound::playSe(CArborSound::Se::Punyon);
                                      punyon_->popStuff();
                                  }),
                                  nullptr));
    };
    swaySideways(punyon_);
    punyon_->runAction(e2d::Sequence::create(e2d::MoveTo::create(t, d + e2d::Vec2(0.0f, 48.0f)),
                                             e2d::CallFunc::create(land), nullptr));
}

void CDungeonEventBread::chefAwakes()
{
    walker_->setDirection(CCharacter::Direction::Down, true);
    walker_->stopAnimation();
    // The punyon's jump started in the same callback and pops its pile after 0.5 s, well before
    // this 1 s is over; endScene therefore gets false and does not pop it again.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] { endScene(false); }),
                                    nullptr));
}
