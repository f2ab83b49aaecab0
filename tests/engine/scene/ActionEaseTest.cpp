/*
 * Checks the easing curves as plain functions and then the ease actions that bend the time of an
 * inner action with them. The curves are compared at their ends and at five points between with
 * double-precision formulas kept here. The action tests run eases around a move, through the
 * manager or by calling update directly, and read the node's x position as the curve's value times
 * 100. A table covers the type, parameter and effect of each reverse, and the last tests cover
 * null inners, rates that cannot be inverted and an inner action without length.
 */
#include "scene/ActionEase.h"

#include "core/AutoreleasePool.h"
#include "scene/ActionIntervals.h"
#include "scene/ActionManager.h"
#include "scene/Easing.h"
#include "scene/Node.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>

namespace {

using e2d::ActionEase;
using e2d::ActionInterval;
using e2d::Node;
using e2d::Vec2;

// The curves again, in double precision from the textbook formulas: the reference the
// single-precision curves are held to.
namespace reference {

constexpr double kPi = 3.14159265358979323846;

// Four arcs of the same parabola, each shifted to its own centre and raised so that it meets its
// neighbours; t is reused as the distance from that centre. For t = 0.5 the second arc applies:
// 0.5 - 0.54545 = -0.04545, and 7.5625 * 0.002066 + 0.75 = 0.765625.
double bounce(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75)
    {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75)
    {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    // The last arc reaches 1 at t = 1: the distance is 0.125 / 2.75 = 0.04545, which adds 0.015625
    // to 0.984375.
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double elasticIn(double t, double p)
{
    // The p / 4 shift puts the sine at -1 for t = 1, so the result there is 1. At t = 0 the
    // formula does not give 0: with p = 0.3 it leaves -0.5 / 1024, about -0.0005.
    return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}

double elasticOut(double t, double p)
{
    return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}

double elasticInOut(double t, double p)
{
    const double u = 2 * t - 1;
    const double wave = std::sin((u - p / 4) * 2 * kPi / p);
    // u runs from -1 to 1. At u = 0 the wave is -1, so both halves give 0.5 and join without a
    // jump.
    return u < 0 ? -0.5 * std::pow(2.0, 10 * u) * wave : 0.5 * std::pow(2.0, -10 * u) * wave + 1;
}

double back(double t, double s)
{
    // Negative while t is below s / (s + 1), about 0.63 for s = 1.70158; that is the dip backwards
    // before the move sets off.
    return t * t * ((s + 1) * t - s);
}

} // namespace reference

TEST(Easing, CurvesMatchTheirFormulas)
{
    struct Case
    {
        const char* name;
        std::function<float(float)> curve;
        std::function<double(double)> expected;
        // True where the ends must be exactly 0 and 1. The elastic formulas miss one end by up to
        // 0.0005, so the curves have to treat the ends apart, and the formulas are not asked
        // there.
        bool exactEnds;
    };
    const double s = 1.70158;
    // The in-out curve uses a larger overshoot, about 2.595, in both of its halves.
    const double s2 = 1.70158 * 1.525;
    const Case kCases[] = {
        {"easeIn 2.5", [](float t) { return e2d::easing::easeIn(t, 2.5f); }, [](double t) { return std::pow(t, 2.5); },
         false},
        {"easeOut 3", [](float t) { return e2d::easing::easeOut(t, 3); }, [](double t) { return std::pow(t, 1.0 / 3); },
         false},
        {"easeInOut 2", [](float t) { return e2d::easing::easeInOut(t, 2); },
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }, false},
        {"sineEaseIn", e2d::easing::sineEaseIn, [](double t) { return 1 - std::cos(t * reference::kPi / 2); }, false},
        {"sineEaseOut", e2d::easing::sineEaseOut, [](double t) { return std::sin(t * reference::kPi / 2); }, false},
        {"sineEaseInOut", e2d::easing::sineEaseInOut, [](double t) { return (1 - std::cos(reference::kPi * t)) / 2; },
         false},
        {"elasticEaseIn 0.3", [](float t) { return e2d::easing::elasticEaseIn(t, 0.3f); },
         [](double t) { return reference::elasticIn(t, 0.3); }, true},
        {"elasticEaseOut 0.3", [](float t) { return e2d::easing::elasticEaseOut(t, 0.3f); },
         [](double t) { return reference::elasticOut(t, 0.3); }, true},
        {"elasticEaseInOut 0.3", [](float t) { return e2d::easing::elasticEaseInOut(t, 0.3f); },
         [](double t) { return reference::elasticInOut(t, 0.3); }, true},
        // A period of 0 stands for 0.45 in all three, instead of dividing by zero.
        {"elasticEaseIn 0", [](float t) { return e2d::easing::elasticEaseIn(t, 0); },
         [](double t) { return reference::elasticIn(t, 0.45); }, true},
        {"elasticEaseOut 0", [](float t) { return e2d::easing::elasticEaseOut(t, 0); },
         [](double t) { return reference::elasticOut(t, 0.45); }, true},
        {"elasticEaseInOut 0", [](float t) { return e2d::easing::elasticEaseInOut(t, 0); },
         [](double t) { return reference::elasticInOut(t, 0.45); }, true},
        {"backEaseIn", e2d::easing::backEaseIn, [s](double t) { return reference::back(t, s); }, false},
        {"backEaseOut", e2d::easing::backEaseOut, [s](double t) { return 1 - reference::back(1 - t, s); }, false},
        {"backEaseInOut", e2d::easing::backEaseInOut,
         [s2](double t) { return t < 0.5 ? reference::back(2 * t, s2) / 2 : 1 - reference::back(2 - 2 * t, s2) / 2; },
         false},
        {"bounceEaseIn", e2d::easing::bounceEaseIn, [](double t) { return 1 - reference::bounce(1 - t); }, false},
        {"bounceEaseOut", e2d::easing::bounceEaseOut, reference::bounce, false},
        {"bounceEaseInOut", e2d::easing::bounceEaseInOut,
         [](double t) {
             // Each half is a full bounce at half size, the first one mirrored: 0.25 gives (1 -
             // 0.765625) / 2 = 0.1171875, and 0.75 gives 0.8828125.
             return t < 0.5 ? (1 - reference::bounce(1 - 2 * t)) / 2 : reference::bounce(2 * t - 1) / 2 + 0.5;
         },
         false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        if (c.exactEnds)
        {
            EXPECT_EQ(c.curve(0.0f), 0.0f);
            EXPECT_EQ(c.curve(1.0f), 1.0f);
        }
        else
        {
            EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-6f);
            EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6f);
        }
        // 0.5 is the seam of the in-out curves, where the formulas here take their second half.
        // The formula gets the same float widened to double, so rounding of t itself does not
        // count as an error.
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
            EXPECT_NEAR(c.curve(t), c.expected(t), 2e-6) << "t = " << t;
    }
}

TEST(Easing, SinglePrecisionValuesAtTheKnownPoints)
{
    EXPECT_EQ(e2d::easing::sineEaseOut(0.5f), 0.70710677f);
    EXPECT_NEAR(e2d::easing::backEaseIn(0.5f), -0.0876975f, 1e-7f);
    // The second arc, as in the reference: 0.015625 + 0.75.
    EXPECT_NEAR(e2d::easing::bounceTime(0.5f), 0.765625f, 1e-6f);
    // Rate 0: the curve's limit instead of a division by zero.
    EXPECT_EQ(e2d::easing::easeOut(0.5f, 0), 0.0f);
    EXPECT_EQ(e2d::easing::easeOut(1.0f, 0), 1.0f);
}

class ActionEaseTest : public testing::Test
{
protected:
    e2d::AutoreleasePool pool_{"ActionEaseTest"};
    e2d::ActionManager* manager_ = new e2d::ActionManager();

    // The manager goes first, while the pool declared before it still exists.
    ~ActionEaseTest() override { manager_->release(); }
};

TEST_F(ActionEaseTest, SineOutMoveFollowsTheCurve)
{
    Node* node = Node::create();
    manager_->addAction(e2d::EaseSineOut::create(e2d::MoveBy::create(1.0f, Vec2(100, 0))), node, false);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i)
    {
        manager_->update(0.5f);
        xs.push_back(node->getPositionX());
    }
    // The first step only reports time 0, so the move begins one step late: x follows the curve at
    // 0, 0.5 and 1.
    EXPECT_EQ(xs[0], 0.0f);
    EXPECT_NEAR(xs[1], 70.710677f, 1e-4f);
    EXPECT_EQ(xs[2], 100.0f);
}

TEST_F(ActionEaseTest, BackInDrivesTheInnerActionBelowItsStart)
{
    Node* node = Node::create();
    ActionEase* ease = e2d::EaseBackIn::create(e2d::MoveBy::create(1.0f, Vec2(100, 0)));
    ease->startWithTarget(node);
    // Called without a manager. The curve gives -0.0876975 here, and the move must take it as it
    // is: clamped to 0, x would stay at 0 instead of going to -8.77.
    ease->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), -8.76975f, 1e-4f);
}

TEST_F(ActionEaseTest, ReverseTable)
{
    auto move = [] { return e2d::MoveBy::create(1.0f, Vec2(100, 0)); };
    struct Case
    {
        const char* name;
        // Built for all rows before the loop. The pool keeps these pointers valid, so it must not
        // be cleared between cases.
        ActionEase* ease;
        const std::type_info& reversedType;
        float rateOrPeriod; // of the reverse; NAN when it has neither
    };
    const Case kCases[] = {
        {"EaseIn 2", e2d::EaseIn::create(move(), 2), typeid(e2d::EaseIn), 0.5f},
        {"EaseOut 3", e2d::EaseOut::create(move(), 3), typeid(e2d::EaseOut), 1.0f / 3.0f},
        {"EaseInOut keeps its rate", e2d::EaseInOut::create(move(), 3), typeid(e2d::EaseInOut), 3.0f},
        {"EaseSineIn", e2d::EaseSineIn::create(move()), typeid(e2d::EaseSineOut), NAN},
        {"EaseSineOut", e2d::EaseSineOut::create(move()), typeid(e2d::EaseSineIn), NAN},
        {"EaseSineInOut", e2d::EaseSineInOut::create(move()), typeid(e2d::EaseSineInOut), NAN},
        {"EaseElasticIn", e2d::EaseElasticIn::create(move(), 0.3f), typeid(e2d::EaseElasticOut), 0.3f},
        {"EaseElasticOut", e2d::EaseElasticOut::create(move(), 0.3f), typeid(e2d::EaseElasticIn), 0.3f},
        {"EaseElasticInOut", e2d::EaseElasticInOut::create(move(), 0.3f), typeid(e2d::EaseElasticInOut), 0.3f},
        {"EaseBounceIn", e2d::EaseBounceIn::create(move()), typeid(e2d::EaseBounceOut), NAN},
        {"EaseBounceOut", e2d::EaseBounceOut::create(move()), typeid(e2d::EaseBounceIn), NAN},
        {"EaseBounceInOut", e2d::EaseBounceInOut::create(move()), typeid(e2d::EaseBounceInOut), NAN},
        {"EaseBackIn", e2d::EaseBackIn::create(move()), typeid(e2d::EaseBackOut), NAN},
        {"EaseBackOut", e2d::EaseBackOut::create(move()), typeid(e2d::EaseBackIn), NAN},
        {"EaseBackInOut", e2d::EaseBackInOut::create(move()), typeid(e2d::EaseBackInOut), NAN},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.ease, nullptr);
        ActionEase* copy = c.ease->clone();
        ASSERT_NE(copy, nullptr);
        // Compares the types of the objects, not of the pointers, so a clone that came back as a
        // plain base ease would fail.
        EXPECT_EQ(typeid(*copy), typeid(*c.ease));

        ActionEase* reversed = c.ease->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), c.reversedType);
        if (auto* rated = dynamic_cast<e2d::EaseRateAction*>(reversed))
        {
            // In and out invert the rate, so 2 becomes 0.5 and 3 becomes 1/3, while in-out keeps
            // it. A reverse that has a rate in a NAN row fails, since NAN equals nothing.
            EXPECT_FLOAT_EQ(rated->getRate(), c.rateOrPeriod);
        }
        if (auto* elastic = dynamic_cast<e2d::EaseElastic*>(reversed))
        {
            EXPECT_FLOAT_EQ(elastic->getPeriod(), c.rateOrPeriod);
        }

        // Around the inner action's reverse: it moves back.
        Node* node = Node::create();
        manager_->addAction(reversed, node, false);
        // This step only reports time 0; the next one covers the full second. The curves end at 1,
        // so the reversed move ends at -100 whichever ease is around it.
        manager_->update(0);
        manager_->update(1);
        EXPECT_NEAR(node->getPositionX(), -100.0f, 1e-4f);
    }
}

TEST_F(ActionEaseTest, NullInnerOrRateZeroReverseGivesNull)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(e2d::EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(e2d::EaseIn::create(nullptr, 2), nullptr);
    // The reverse would need a rate of 1 / 0, so it is refused with a message instead of producing
    // an infinite rate.
    EXPECT_EQ(e2d::EaseIn::create(e2d::MoveBy::create(1, Vec2(1, 0)), 0)->reverse(), nullptr);
    EXPECT_EQ(e2d::EaseOut::create(e2d::MoveBy::create(1, Vec2(1, 0)), 0)->reverse(), nullptr);
    // The ease itself could be reversed, but its inner MoveTo has no reverse, so the result is
    // null as well.
    EXPECT_EQ(e2d::EaseSineIn::create(e2d::MoveTo::create(1, Vec2(1, 0)))->reverse(), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ActionEase: initWithAction: the inner action is null"), std::string::npos) << out;
    EXPECT_NE(out.find("EaseIn: reverse: a rate of 0 cannot be inverted"), std::string::npos) << out;
    EXPECT_NE(out.find("EaseOut: reverse: a rate of 0 cannot be inverted"), std::string::npos) << out;
}

TEST_F(ActionEaseTest, EaseAroundAZeroDurationActionTakesTwoSteps)
{
    Node* node = Node::create();
    ActionEase* ease = e2d::EaseSineIn::create(e2d::MoveBy::create(0, Vec2(10, 0)));
    // The ease must report the smallest duration and not 0, which could not be divided by to get a
    // fraction of time.
    EXPECT_EQ(ease->getDuration(), ActionInterval::kMinDuration);
    manager_->addAction(ease, node, false);
    manager_->update(1.0f / 60);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // The ease was given no tag, so looking for the invalid tag finds it for as long as it is
    // listed.
    EXPECT_NE(manager_->getActionByTag(e2d::Action::kInvalidTag, node), nullptr);
    manager_->update(1.0f / 60);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(manager_->getActionByTag(e2d::Action::kInvalidTag, node), nullptr);
}

} // namespace
