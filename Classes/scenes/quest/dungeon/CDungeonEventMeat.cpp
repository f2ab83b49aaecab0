/*
 * Plays a scene in which bubbles drift by, a large one stops at the centre, and a spell from the
 * walker makes it give way to the punyon. Two chains start together at 3 seconds, one for the
 * bubble and one for the walker, and nothing but their lengths makes them meet. The bubble's chain
 * leads through punyonAppears to chefDoesAction, which ends the scene; the walker's chain ends
 * with the spell.
 */
#include "scenes/quest/dungeon/CDungeonEventMeat.h"

#include "library/CMovableCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CPunyon.h"

#include <cmath>

namespace {

// The drifting bubbles' scales, first to last.
constexpr float kBubbleScales[] = {3.0f, 2.0f};

} // namespace

void CDungeonEventMeat::play(std::function<void()> callback)
{
    endCallback_ = std::move(callback);
    if (endWithoutCast())
    {
        return;
    }
    scheduleCallbackRepeated([this](float) { randomBubble(); }, 1.0f, 1, 0.0f, "random_bubble");
    // Both chains need the same start: the bubble takes 3.0 seconds to the centre, and the spell
    // gets there after 1.0 second of jumping, 1.8 of pulsing and 0.2 of flight. Changing one of
    // these lengths means changing the other chain too.
    scheduleCallbackOnce([this](float) { bubbleAppears(); }, 3.0f, "bubble");
    scheduleCallbackOnce([this](float) { chefJumps(); }, 3.0f, "chef");
}

void CDungeonEventMeat::randomBubble()
{
    playKeptSe(CArborSound::Se::Bubble);
    const std::size_t count = sizeof kBubbleScales / sizeof kBubbleScales[0];
    // The remainder keeps the index inside the table however often this runs: counts 0 and 1 give
    // scales 3 and 2, and count 2 would start again at 3.
    e2d::Sprite* bubble = figure("bonus_chara_2_0_0.png", kBubbleScales[randomBubbles_ % count]);
    ++randomBubbles_;
    bubble->setPosition(e2d::Vec2(-64.0f, randomRange(meetY(), 64.0f)));
    addChild(bubble);
    const e2d::Vec2 f(screenW() + 64.0f, bubble->getPositionY());
    swayUpDown(bubble);
    // A steady 200 units a second: on a 640 wide screen the 768 units take 3.84 seconds.
    bubble->runAction(e2d::MoveTo::create(f.distance(bubble->getPosition()) / 200.0f, f));
}

void CDungeonEventMeat::bubbleAppears()
{
    playKeptSe(CArborSound::Se::Bubble);
    e2d::Sprite* bubble = figure("bonus_chara_2_0_0.png", 4.0f);
    bubble->setPosition(e2d::Vec2(-64.0f, meetY()));
    addChild(bubble);
    swayUpDown(bubble);
    // The punyon is shown in the step before the bubble removes itself, so no gap is seen between
    // them.
    bubble->runAction(e2d::Sequence::create(e2d::MoveTo::create(3.0f, e2d::Vec2(getScreenHalfWidth(), meetY())),
                                            e2d::CallFunc::create([this] { punyonAppears(); }),
                                            e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonEventMeat::chefJumps()
{
    // Three hops that end where they began. They run on the body, so the walker's own position,
    // where the spell is placed, does not change.
    walker_->getBody()->runAction(e2d::Sequence::create(e2d::JumpBy::create(0.75f, e2d::Vec2::ZERO, 24.0f, 3),
                                                        e2d::DelayTime::create(0.25f),
                                                        e2d::CallFunc::create([this] { chefUsesMagic(); }), nullptr));
}

void CDungeonEventMeat::chefUsesMagic()
{
    CArborSound::playSe(CArborSound::Se::Charge, 0.5f);
    e2d::Sprite* spell = figure("bonus_chara_5_0_0.png", 0.0f);
    spell->setPosition(walker_->getPosition());
    parent_->addChild(spell);
    const e2d::Vec2 g(getScreenHalfWidth(), meetY());
    // Spins apart from the sequence below, which could not go on after an endless action; removing
    // the spell ends it.
    spell->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(0.25f, 180.0f)));
    // Grows from nothing, then pulses between 3 and 2 in ever shorter beats, flies to the centre
    // in 0.2 seconds and fades while it swells to 5.
    spell->runAction(e2d::Sequence::create(
        e2d::EaseBackOut::create(e2d::ScaleTo::create(0.5f, 3.0f)), e2d::DelayTime::create(0.3f),
        e2d::ScaleTo::create(0.2f, 2.0f), e2d::ScaleTo::create(0.2f, 3.0f), e2d::ScaleTo::create(0.15f, 2.0f),
        e2d::ScaleTo::create(0.15f, 3.0f), e2d::ScaleTo::create(0.1f, 2.0f), e2d::ScaleTo::create(0.1f, 3.0f),
        e2d::ScaleTo::create(0.1f, 2.0f), e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Magic); }),
        e2d::Spawn::create(e2d::ScaleTo::create(0.2f, 3.0f), e2d::EaseSineOut::create(e2d::MoveTo::create(0.2f, g)),
                           nullptr),
        e2d::Spawn::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(0.25f, 5.0f)), e2d::FadeTo::create(0.25f, 0),
                           nullptr),
        e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonEventMeat::punyonAppears()
{
    punyon_->setPosition(e2d::Vec2(getScreenHalfWidth(), meetY() - 32.0f));
    punyon_->setVisible(true);
    e2d::Sprite* body = punyon_->getBody()->getBody();
    // The node sits 32 below the bubble's height and the body 32 above the node, so the punyon
    // first shows where the bubble was. The jump's -32 then brings the body back to 0 on the node.
    body->setPositionY(32.0f);
    body->runAction(e2d::Sequence::create(e2d::JumpBy::create(0.75f, e2d::Vec2(0.0f, -32.0f), 128.0f, 1),
                                          e2d::DelayTime::create(0.5f),
                                          e2d::CallFunc::create([this] { chefDoesAction(); }), nullptr));
    for (int k = 0; k < 10; ++k)
    {
        e2d::Sprite* smoke = figure("effect_smoke.png", 6.0f);
        smoke->setPosition(punyon_->getPosition());
        parent_->addChild(smoke);
        // A tenth of a turn for each puff, 36 degrees, so the ten form a full ring: k = 0 flies
        // right and k = 5, at about 3.14 radians, flies left, each for 150 units.
        const float a = static_cast<float>(k) * 0.6283185f;
        const e2d::Vec2 direction = e2d::Vec2(std::cos(a), std::sin(a)).getNormalized();
        smoke->runAction(e2d::Sequence::create(
            e2d::EaseSineOut::create(e2d::Spawn::create(e2d::ScaleTo::create(0.5f, 2.0f), e2d::FadeTo::create(0.5f, 0),
                                                        e2d::MoveBy::create(0.5f, direction * 150.0f), nullptr)),
            e2d::RemoveSelf::create(true), nullptr));
    }
}

void CDungeonEventMeat::chefDoesAction()
{
    CArborSound::playSe(CArborSound::Se::Kira, 0.5f);
    // The scene ends from the action's callback, so endScene waits for the walker's gesture.
    walker_->action(0, 1, 1.0f, [this] { endScene(true); });
}
