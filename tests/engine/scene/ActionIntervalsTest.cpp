/*
 * Runs interval actions on nodes through an ActionManager and checks where the nodes end up, with
 * some values also checked midway. The main test is a table: for each row it prepares a node,
 * starts the row's actions, steps the manager by a fixed dt and compares the result. The other
 * tests cover setter use, blinking, reversing, cloning, refused arguments and times outside 0 to
 * 1. Step counts rest on one rule: the first update after an action starts counts as time 0,
 * whatever its dt. A test that clears the fixture's pool must first retain what it still uses.
 */
#include "scene/ActionIntervals.h"

#include "core/AutoreleasePool.h"
#include "scene/ActionManager.h"
#include "scene/Node.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using e2d::FiniteTimeAction;
using e2d::Node;
using e2d::Vec2;
using e2d::Vec3;

// Counts which rotation setters an action calls.
class RotationProbeNode : public Node
{
public:
    static RotationProbeNode* create()
    {
        auto* node = new RotationProbeNode();
        (void)node->init();
        // Hands the creating reference to the current pool, so a test need not release the node
        // but must not use it after that pool is cleared unless it retained it.
        node->autorelease();
        return node;
    }

    // Counts first, then forwards to Node, so the rotation really changes and a test can check the
    // angle as well as the number of calls.
    void setRotation(float rotation) override
    {
        ++rotationCalls;
        Node::setRotation(rotation);
    }
    void setRotationSkewX(float rotation) override
    {
        ++skewCalls;
        Node::setRotationSkewX(rotation);
    }
    void setRotationSkewY(float rotation) override
    {
        ++skewCalls;
        Node::setRotationSkewY(rotation);
    }

    // The counters also see calls made by the test itself, so reset them after preparing the node.
    int rotationCalls = 0;
    int skewCalls = 0;
};

class ActionIntervalsTest : public testing::Test
{
protected:
    // The destructor body releases the manager before the members are destroyed, so the pool still
    // exists while the manager lets go of its actions and nodes.
    e2d::AutoreleasePool pool_{"ActionIntervalsTest"};
    e2d::ActionManager* manager_ = new e2d::ActionManager();

    ~ActionIntervalsTest() override { manager_->release(); }
};

// One node, some actions started on it together, then steps of dt. `during` runs after every
// step with the step's number (1 for the first) and plays the game code that meddles midway.
TEST_F(ActionIntervalsTest, DriveTheNodeFromTheValueReadAtStart)
{
    struct Case
    {
        const char* name;
        std::function<void(Node*)> setUp;
        // A factory rather than a ready list, so a row's actions are created when the loop reaches
        // that row, after setUp has run.
        std::function<std::vector<FiniteTimeAction*>()> actions;
        float dt;
        // Includes the first step, which stays at time 0. A one-second action therefore needs 5
        // steps of 0.25 (0, 0.25, 0.5, 0.75, 1) or 3 steps of 0.5 (0, 0.5, 1).
        int steps;
        std::function<void(Node*, int)> during;
        std::function<void(Node*)> check;
    };
    const auto none = [](Node*, int) {};
    const auto nothing = [](Node*) {};
    // The two single-angle rotate to rows fold the difference, not the final angle. From 350 to 10
    // the difference is -340, which becomes +20, so the node ends at 370. From 180 to -90 it is
    // -270, which becomes +90, so the node ends at 270.
    const Case kCases[] = {
        {"two moves by add up", nothing,
         [] {
             // Both moves start from (0, 0) at the same time. If each simply wrote its start plus
             // its own delta, the second would overwrite the first and the node would end at (100,
             // 0).
             return std::vector<FiniteTimeAction*>{e2d::MoveBy::create(1.0f, Vec2(100, 0)),
                                                   e2d::MoveBy::create(1.0f, Vec2(100, 0))};
         },
         0.25f, 5, none, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200, 0)); }},
        {"a move by keeps an outside change", nothing,
         [] { return std::vector<FiniteTimeAction*>{e2d::MoveBy::create(1.0f, Vec2(100, 0))}; }, 0.25f, 5,
         [](Node* n, int step) {
             // Step 3 is time 0.5, so two more updates follow. The y set here must survive both,
             // though the action read y as 0 at its start.
             if (step == 3)
                 n->setPositionY(50);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
        {"a move to brings z to 0", [](Node* n) { n->setPosition3D(Vec3(10, 10, 5)); },
         [] { return std::vector<FiniteTimeAction*>{e2d::MoveTo::create(1.0f, Vec2(20, 30))}; }, 0.5f, 3, none,
         [](Node* n) { EXPECT_EQ(n->getPosition3D(), Vec3(20, 30, 0)); }},
        {"a move to keeps an outside shift", nothing,
         [] { return std::vector<FiniteTimeAction*>{e2d::MoveTo::create(1.0f, Vec2(200, 0))}; }, 0.25f, 5,
         [](Node* n, int step) {
             // At step 3 the node is at (100, 0) and is pushed to (100, 30). The remaining updates
             // must carry that shift along and end at (200, 30), not pull the node back to (200,
             // 0).
             if (step == 3)
                 n->setPosition(n->getPosition() + Vec2(0, 30));
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200, 30)); }},
        {"a jump rises to its height halfway and lands", nothing,
         [] { return std::vector<FiniteTimeAction*>{e2d::JumpBy::create(1.0f, Vec2(0, 0), 15.0f, 1)}; }, 0.5f, 3,
         [](Node* n, int step) {
             // Step 2 is time 0.5, the top of a single jump. With no horizontal delta the position
             // there is the height alone.
             if (step == 2)
             {
                 EXPECT_EQ(n->getPosition(), Vec2(0, 15));
             }
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); }},
        {"a jump to lands on its end", [](Node* n) { n->setPosition(Vec2(5, 5)); },
         [] { return std::vector<FiniteTimeAction*>{e2d::JumpTo::create(1.0f, Vec2(40, -10), 20.0f, 3)}; }, 0.5f, 3,
         none, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, -10)); }},
        {"a rotate to turns the shorter way past 360", [](Node* n) { n->setRotation(350); },
         [] { return std::vector<FiniteTimeAction*>{e2d::RotateTo::create(1.0f, 10)}; }, 0.5f, 3, none,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 370.0f); }},
        {"a rotate to folds -270 into +90", [](Node* n) { n->setRotation(180); },
         [] { return std::vector<FiniteTimeAction*>{e2d::RotateTo::create(1.0f, -90)}; }, 0.5f, 3, none,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 270.0f); }},
        {"a rotate by in 3D", nothing,
         [] { return std::vector<FiniteTimeAction*>{e2d::RotateBy::create3D(1.0f, Vec3(10, 20, 30))}; }, 0.5f, 3, none,
         [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(10, 20, 30)); }},
        {"a rotate by with x and y apart skews each", [](Node* n) { n->setRotationSkewX(10); },
         [] { return std::vector<FiniteTimeAction*>{e2d::RotateBy::createXY(1.0f, 5, 15)}; }, 0.5f, 3, none,
         [](Node* n) {
             // The x skew starts at 10 and gains 5, the y skew starts at 0 and gains 15, so both
             // reach 15 by different ways.
             EXPECT_FLOAT_EQ(n->getRotationSkewX(), 15.0f);
             EXPECT_FLOAT_EQ(n->getRotationSkewY(), 15.0f);
         }},
        {"a skew to", [](Node* n) { n->setSkewX(200); },
         [] { return std::vector<FiniteTimeAction*>{e2d::SkewTo::create(1.0f, 10, -30)}; }, 0.5f, 3, none,
         [](Node* n) {
             // 200 reduces to 20 by half turns, so x ends at 10 going the short way.
             EXPECT_FLOAT_EQ(n->getSkewX(), 10.0f);
             EXPECT_FLOAT_EQ(n->getSkewY(), -30.0f);
         }},
        {"a fade to truncates halfway", nothing,
         [] { return std::vector<FiniteTimeAction*>{e2d::FadeTo::create(1.0f, 128)}; }, 0.5f, 3,
         [](Node* n, int step) {
             if (step == 2)
             {
                 // From 255 to 128 is a change of -127, and half of it gives 255 - 63.5 = 191.5.
                 // Rounding to nearest would give 192.
                 EXPECT_EQ(n->getOpacity(), 191);
             }
         },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"a tint to", [](Node* n) { n->setColor(e2d::Color3B(0, 100, 255)); },
         [] { return std::vector<FiniteTimeAction*>{e2d::TintTo::create(1.0f, 255, 100, 0)}; }, 0.5f, 3,
         [](Node* n, int step) {
             if (step == 2)
             {
                 // Red rises from 0 and blue falls from 255, and both are at 127.5 halfway,
                 // truncated to 127. Green starts on its goal and must not move.
                 EXPECT_EQ(n->getColor(), e2d::Color3B(127, 100, 127));
             }
         },
         [](Node* n) { EXPECT_EQ(n->getColor(), e2d::Color3B(255, 100, 0)); }},
        {"a scale to in x and y brings z to 1", [](Node* n) { n->setScaleZ(3); },
         [] { return std::vector<FiniteTimeAction*>{e2d::ScaleTo::createXY(1.0f, 2, 4)}; }, 0.5f, 3, none,
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 4.0f);
             EXPECT_FLOAT_EQ(n->getScaleZ(), 1.0f);
         }},
        {"a scale by multiplies", [](Node* n) { n->setScale(2); },
         [] { return std::vector<FiniteTimeAction*>{e2d::ScaleBy::createXYZ(1.0f, 3, 0.5f, 1)}; }, 0.5f, 3, none,
         [](Node* n) {
             // The factors apply to the start scale of 2 on each axis: 2 * 3 = 6, 2 * 0.5 = 1 and
             // 2 * 1 = 2.
             EXPECT_FLOAT_EQ(n->getScaleX(), 6.0f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 1.0f);
             EXPECT_FLOAT_EQ(n->getScaleZ(), 2.0f);
         }},
        {"a reversed bezier by mirrors its control points", nothing,
         [] {
             // The end point comes first, then the two control points. Reversing negates the end
             // to (-100, 0), and takes each control point relative to the old end in swapped
             // order: (100, 100) - (100, 0) = (0, 100), then (0, 100) - (100, 0) = (-100, 100).
             const e2d::BezierConfig config{Vec2(100, 0), Vec2(0, 100), Vec2(100, 100)};
             return std::vector<FiniteTimeAction*>{e2d::BezierBy::create(1.0f, config)->reverse()};
         },
         0.5f, 3,
         [](Node* n, int step) {
             // Halfway on the curve through (0, 100), (-100, 100) to (-100, 0).
             if (step == 2)
             {
                 // At time 0.5 a cubic weighs its control points by 3/8 each and its end by 1/8: x
                 // = -37.5 - 12.5 = -50 and y = 37.5 + 37.5 = 75.
                 EXPECT_EQ(n->getPosition(), Vec2(-50, 75));
             }
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-100, 0)); }},
        {"a bezier to ends on its absolute end", [](Node* n) { n->setPosition(Vec2(10, 10)); },
         [] {
             // The node starts at (10, 10). An end wrongly taken as relative would put it at (60,
             // 70).
             const e2d::BezierConfig config{Vec2(50, 60), Vec2(0, 100), Vec2(100, 100)};
             return std::vector<FiniteTimeAction*>{e2d::BezierTo::create(1.0f, config)};
         },
         0.5f, 3, none, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(50, 60)); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh node, but the manager is shared, so a row that left an action
        // running would have it stepped during the rows after it.
        Node* node = Node::create();
        c.setUp(node);
        for (FiniteTimeAction* action : c.actions())
        {
            ASSERT_NE(action, nullptr);
            manager_->addAction(action, node, false);
        }
        for (int step = 1; step <= c.steps; ++step)
        {
            // The update comes before the callback, so in step n the callback sees the node at
            // time (n - 1) * dt.
            manager_->update(c.dt);
            c.during(node, step);
        }
        c.check(node);
        // An action that was given no tag answers to kInvalidTag, so a null result means none of
        // the row's actions is left on the node.
        EXPECT_EQ(manager_->getActionByTag(e2d::Action::kInvalidTag, node), nullptr); // all finished
    }
}

TEST_F(ActionIntervalsTest, RotateByWithEqualAnglesUsesOnlySetRotation)
{
    RotationProbeNode* node = RotationProbeNode::create();
    node->setRotation(30);
    // Drops the call made by the preparation just above, which also went through the override.
    node->rotationCalls = 0;
    manager_->addAction(e2d::RotateBy::create(1.0f, 45), node, false);
    for (int i = 0; i < 3; ++i)
        manager_->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 75.0f);
    // One call for each update, at times 0, 0.5 and 1. The update at time 0 writes the rotation
    // too.
    EXPECT_EQ(node->rotationCalls, 3);
    EXPECT_EQ(node->skewCalls, 0);
}

// Two blinks in one second make slices of 0.5, each hidden up to and including its middle. Times
// 0, 0.125 and 0.25 are hidden and 0.375 is visible. The second slice repeats this from 0.5, with
// 0.875 visible.
TEST_F(ActionIntervalsTest, BlinkHidesInTheFirstHalfOfEachSliceAndRestoresAtTheEnd)
{
    Node* node = Node::create();
    manager_->addAction(e2d::Blink::create(1.0f, 2), node, false);
    std::vector<bool> visible;
    for (int i = 0; i < 9; ++i) // t = 0, 0.125, ..., 1
    {
        manager_->update(0.125f);
        visible.push_back(node->isVisible());
    }
    // The last step's update does nothing; stop brings back the start visibility.
    EXPECT_EQ(visible, (std::vector<bool>{false, false, false, true, false, false, false, true, true}));
}

TEST_F(ActionIntervalsTest, ReversedFadeInFadesBackAfterTheFadeInIsGone)
{
    Node* node = Node::create();
    // The pool is cleared halfway through this test, so the node, the fade in and its reverse each
    // need a reference of the test's own.
    node->retain();
    node->setOpacity(40);
    e2d::FadeIn* fadeIn = e2d::FadeIn::create(1.0f);
    fadeIn->retain();
    manager_->addAction(fadeIn, node, false);
    for (int i = 0; i < 3; ++i)
        manager_->update(0.5f);
    ASSERT_EQ(node->getOpacity(), 255);

    // Taken after the fade in has run, when the opacity to return to, 40, is already known to it.
    e2d::FadeTo* back = fadeIn->reverse();
    ASSERT_NE(back, nullptr);
    back->retain();
    pool_.clear();
    fadeIn->release(); // the reverse alone keeps the link now

    manager_->addAction(back, node, false);
    for (int i = 0; i < 3; ++i)
        manager_->update(0.5f);
    // The reverse returns to the opacity from before the fade in, not to 0.
    EXPECT_EQ(node->getOpacity(), 40);
    back->release();
    node->release();
}

TEST_F(ActionIntervalsTest, OvershootClampsOpacityAndColourInsteadOfWrapping)
{
    Node* node = Node::create();
    node->setOpacity(0);
    node->setColor(e2d::Color3B(200, 0, 0));
    e2d::FadeTo* fade = e2d::FadeTo::create(1.0f, 255);
    e2d::TintTo* tint = e2d::TintTo::create(1.0f, 0, 0, 0);
    // Started and updated by hand, without the manager or step, because stepping caps the time at
    // 1 and could not produce the values below.
    fade->startWithTarget(node);
    tint->startWithTarget(node);

    // Unclamped, the opacity would be 255 * 1.1 = 280.5, too large for a byte, and red would be
    // 200 - 220 = -20.
    fade->update(1.1f);
    tint->update(1.1f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), e2d::Color3B(0, 0, 0));

    // Before the start the opacity would be -25.5 and is held at 0. Red goes the other way to 200
    // + 20 = 220, which fits and so stays unclamped.
    fade->update(-0.1f);
    tint->update(-0.1f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), e2d::Color3B(220, 0, 0));
}

TEST_F(ActionIntervalsTest, ReverseAndClone)
{
    struct Case
    {
        const char* name;
        FiniteTimeAction* action;
        // Whether reverse() gives an action or null. The To actions in the table give null, and so
        // does scaling by 0, since no factor undoes it.
        bool reverses;
    };
    const Case kCases[] = {
        {"MoveTo", e2d::MoveTo::create(1, Vec2(1, 1)), false},
        {"JumpTo", e2d::JumpTo::create(1, Vec2(1, 1), 1, 1), false},
        {"BezierTo", e2d::BezierTo::create(1, e2d::BezierConfig{}), false},
        {"ScaleTo", e2d::ScaleTo::create(1, 2), false},
        {"RotateTo", e2d::RotateTo::create(1, 2), false},
        {"SkewTo", e2d::SkewTo::create(1, 2, 2), false},
        {"FadeTo", e2d::FadeTo::create(1, 2), false},
        {"TintTo", e2d::TintTo::create(1, 2, 2, 2), false},
        {"ScaleBy by 0", e2d::ScaleBy::create(1, 0), false},
        {"MoveBy", e2d::MoveBy::create(1, Vec2(1, 1)), true},
        {"JumpBy", e2d::JumpBy::create(1, Vec2(1, 1), 1, 1), true},
        {"ScaleBy", e2d::ScaleBy::create(1, 2), true},
        {"RotateBy", e2d::RotateBy::create(1, 2), true},
        {"FadeIn", e2d::FadeIn::create(1), true},
        {"FadeOut", e2d::FadeOut::create(1), true},
        {"Blink", e2d::Blink::create(1, 2), true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        EXPECT_EQ(c.action->reverse() != nullptr, c.reverses);
        FiniteTimeAction* copy = c.action->clone();
        ASSERT_NE(copy, nullptr);
        // typeid of the dereferenced pointers compares the dynamic types, so a clone that came
        // back as a mere base type would fail here.
        EXPECT_EQ(typeid(*copy), typeid(*c.action));
        EXPECT_EQ(copy->getDuration(), 1.0f);
    }

    // The reverse of a move by goes back.
    Node* node = Node::create();
    manager_->addAction(e2d::MoveBy::create3D(1, Vec3(3, 4, 5))->reverse(), node, false);
    // Spends the first step, which stays at time 0. Without it the update by 1 would leave the
    // node where it started.
    manager_->update(0);
    manager_->update(1);
    EXPECT_EQ(node->getPosition3D(), Vec3(-3, -4, -5));
}

TEST_F(ActionIntervalsTest, NegativeJumpOrBlinkCountIsRefused)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(e2d::JumpBy::create(1, Vec2(1, 1), 10, -1), nullptr);
    EXPECT_EQ(e2d::JumpTo::create(1, Vec2(1, 1), 10, -2), nullptr);
    EXPECT_EQ(e2d::Blink::create(1, -3), nullptr);
    // Ends the capture before the output is checked, so that failure messages from the checks
    // below reach the console.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("JumpBy: create: negative jump count -1"), std::string::npos) << out;
    EXPECT_NE(out.find("JumpTo: create: negative jump count -2"), std::string::npos) << out;
    EXPECT_NE(out.find("Blink: create: negative blink count -3"), std::string::npos) << out;
}

} // namespace
