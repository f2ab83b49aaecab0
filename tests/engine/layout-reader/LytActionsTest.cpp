/*
 * Checks the timeline actions on their own, without reading a layout. The rotation and sprite
 * frame tests drive an action by hand through startWithTarget and update, where the argument of
 * update is the fraction of the duration from 0 to 1. The ease test instead runs its actions on
 * entered nodes and moves the fixture's clock. Cloning is covered for the rotations, the instant
 * ease and the sound effect.
 */
#include "layout-reader/LytActions.h"

#include "core/AutoreleasePool.h"
#include "scene/ActionIntervals.h"
#include "scene/Node.h"
#include "support/LytReaderFixture.h"

#include <gtest/gtest.h>

using namespace layoutreader;

namespace {

using LytActionsTest = arbor::test::LytReaderFixture;

} // namespace

// The angle has to move linearly between the given numbers, without taking the shorter way round.
// From 350 to 10 the halfway angle is (350 + 10) / 2 = 180, while the short way would pass through
// 360; from 0 to 720 it is 360, so full extra turns are kept.
TEST_F(LytActionsTest, RotationsTurnPlainlyFromStartToDestination)
{
    struct Case
    {
        const char* name;
        int axis; // 0 z, 1 x, 2 y
        float from;
        float to;
        float half;
    };
    const Case cases[] = {
        {"90 to 0", 0, 90, 0, 45},    {"350 to 10 turns back", 0, 350, 10, 180},
        {"0 to 720", 0, 0, 720, 360}, {"x axis", 1, 10, 30, 20},
        {"y axis", 2, -10, 10, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::Node* node = e2d::Node::create();
        e2d::ActionInterval* action = nullptr;
        if (c.axis == 0)
        {
            node->setRotation(c.from);
            action = LytRotateTo::create(1.0f, c.to);
        }
        else if (c.axis == 1)
        {
            node->setRotationSkewX(c.from);
            action = LytRotateXTo::create(1.0f, c.to);
        }
        else
        {
            node->setRotationSkewY(c.from);
            action = LytRotateYTo::create(1.0f, c.to);
        }
        // These rotations know only their destination, so reverse gives null, and code that builds
        // a reversed action has to expect that.
        EXPECT_EQ(action->reverse(), nullptr);
        action->startWithTarget(node);
        action->update(0.5f);
        const float angle = c.axis == 0   ? node->getRotation()
                            : c.axis == 1 ? node->getRotationSkewX()
                                          : node->getRotationSkewY();
        EXPECT_FLOAT_EQ(angle, c.half);
        auto* copy = static_cast<e2d::ActionInterval*>(action->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    }
}

// Each clone needs an inner action of its own, because an action keeps its target and progress in
// itself. Two nodes sharing one would disturb each other.
TEST_F(LytActionsTest, InstantEaseClonesDriveTheirOwnActions)
{
    LytEaseInstant* ease = LytEaseInstant::create(e2d::MoveTo::create(1.0f, e2d::Vec2(100, 0)));
    ASSERT_NE(ease, nullptr);
    LytEaseInstant* a = ease->clone();
    LytEaseInstant* b = ease->clone();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->getInnerAction(), b->getInnerAction());
    e2d::Node* first = e2d::Node::create();
    e2d::Node* second = e2d::Node::create();
    // The nodes are entered by hand because they are in no scene, and actions on nodes that are
    // not running stay paused.
    first->onEnter();
    second->onEnter();
    first->runAction(a);
    second->runAction(b);
    // The first step only starts the actions. After 0.1 s of a one-second move a linear action
    // would stand at 10, but the instant ease must already be at 100.
    step(0);
    step(0.1f);
    EXPECT_FLOAT_EQ(first->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 100.0f);
    EXPECT_EQ(LytEaseInstant::create(nullptr), nullptr);
    first->onExit();
    second->onExit();
    // The eases run for their full second; the nodes leave as a parent removing them would.
    first->cleanup();
    second->cleanup();
}

// The action can be created with a null frame. The class of the target is looked at when the
// action runs, and a wrong one is logged instead of used.
TEST_F(LytActionsTest, SpriteFrameOnANodeThatIsNoSpriteLogs)
{
    e2d::Node* node = e2d::Node::create();
    LytSetSpriteFrame* action = LytSetSpriteFrame::create(nullptr);
    const std::string log = logOf([&] {
        action->startWithTarget(node);
        action->update(1.0f);
    });
    EXPECT_NE(log.find("the target is no sprite"), std::string::npos) << log;
}

// Pitch, pan and gain have three different values, so a clone that passes them on in the wrong
// order is noticed.
TEST_F(LytActionsTest, SoundEffectKeepsItsSettingsThroughClone)
{
    LytSoundEffect* sound = LytSoundEffect::create("se.wav", 1.5f, -0.5f, 0.25f);
    LytSoundEffect* copy = sound->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSoundFile(), "se.wav");
    EXPECT_FLOAT_EQ(copy->getPitch(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getPan(), -0.5f);
    EXPECT_FLOAT_EQ(copy->getGain(), 0.25f);
    EXPECT_NE(sound->reverse(), nullptr);
}
