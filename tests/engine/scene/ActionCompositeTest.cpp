/*
 * Runs sequences, spawns and repeats of probe actions and compares the exact order in which their
 * members start, update and stop. The probes append their calls to a shared trace and the fixture
 * adds a bar after each manager step, so a trace shows both the order and the step of a call. The
 * table test builds an action, checks its duration, steps it and compares the trace. The later
 * tests drive a sequence by hand, read elapsed time, look actions up by tag and check which
 * creations and reversals give null.
 */
#include "scene/ActionComposite.h"

#include "ActionProbes.h"
#include "core/AutoreleasePool.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/ActionManager.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using e2d::FiniteTimeAction;
using e2d::Node;
using e2d::test::ProbeInstant;
using e2d::test::ProbeInterval;
using e2d::test::Trace;

class ActionCompositeTest : public testing::Test
{
protected:
    // Runs action on a fresh node for the given steps, marking each step's end with "|".
    void run(FiniteTimeAction* action, float dt, int steps)
    {
        Node* node = Node::create();
        manager_->addAction(action, node, false);
        // The first update only reports time 0, whatever dt is, so an action needs duration / dt +
        // 1 steps: 2 s at 0.5 s takes five, and a sixth step shows that it then stays silent.
        for (int i = 0; i < steps; ++i)
        {
            manager_->update(dt);
            trace_.push_back("|");
        }
        manager_->removeAllActionsFromTarget(node); // an endless action would run on in later cases
    }

    // Before the pool: probes it frees still write to it.
    Trace trace_;
    e2d::AutoreleasePool pool_{"ActionCompositeTest"};
    e2d::ActionManager* manager_ = new e2d::ActionManager();

    // The body runs before the members are destroyed, so the manager drops its actions while the
    // pool and the trace still exist.
    ~ActionCompositeTest() override { manager_->release(); }
};

TEST_F(ActionCompositeTest, MembersAreStartedUpdatedAndStoppedInOrder)
{
    struct Case
    {
        const char* name;
        // A factory rather than a ready action, so that each action is built only when its case
        // runs.
        std::function<FiniteTimeAction*(Trace*)> make;
        float duration;
        float dt;
        int steps;
        Trace expected;
    };
    // In the repeat rows a round gives way to the next only when a step goes past its boundary.
    // For 0.8 s twice at 0.5 s, the third step is at 1.0 s: it ends round one with 1, restarts,
    // and passes on 0.2 s, which is 0.25 of the next round. The last step stops the probe twice,
    // for the round and for the repeat. An instant is restarted after its last counted run too, so
    // three runs show four starts and four stops. Clones carry a ' after the name, reversed
    // actions a ~.
    const Case kCases[] = {
        {"sequence of two moves",
         [](Trace* t) {
             // The split lies at 1 / 2 = 0.5. The third step hits it exactly: A ends with 1 and B
             // gets its 0 at once. Each member sees its own fraction, so 0.75 of the whole is 0.5
             // of B.
             return e2d::Sequence::create(ProbeInterval::create(1, t, "A"), ProbeInterval::create(1, t, "B"), nullptr);
         },
         2.0f,
         0.5f,
         6,
         {"A.start", "A.update(0)", "|", "A.update(0.5)", "|", "A.update(1)", "A.stop", "B.start", "B.update(0)", "|",
          "B.update(0.5)", "|", "B.update(1)", "B.stop", "|", "|"}},
        {"sequence of two callbacks runs both in its first step",
         [](Trace* t) {
             // Neither member has length, so the first step, at time 0, already finishes C1 with 1
             // and gives C2 its only update. The second step just stops C2.
             return e2d::Sequence::createWithTwoActions(ProbeInstant::create(t, "C1"), ProbeInstant::create(t, "C2"));
         },
         1.1920929e-7f,
         0.5f,
         3,
         {"C1.start", "C1.update(1)", "C1.stop", "C2.start", "C2.update(0)", "|", "C2.stop", "|", "|"}},
        {"a closing callback runs after the move's last update",
         [](Trace* t) {
             return e2d::Sequence::createWithTwoActions(ProbeInterval::create(1, t, "A"), ProbeInstant::create(t, "C"));
         },
         1.0f,
         0.5f,
         4,
         {"A.start", "A.update(0)", "|", "A.update(0.5)", "|", "A.update(1)", "A.stop", "C.start", "C.update(1)",
          "C.stop", "|", "|"}},
        {"a lone action is paired with an extra action",
         [](Trace* t) {
             return e2d::Sequence::createFromVector(e2d::Vector<FiniteTimeAction*>{ProbeInterval::create(1, t, "A")});
         },
         1.0f,
         1.0f,
         3,
         {"A.start", "A.update(0)", "|", "A.update(1)", "A.stop", "|", "|"}},
        {"spawn pads the shorter member",
         [](Trace* t) {
             // B is half as long, so 0.25 of the spawn is 0.5 of B. B stops at 0.5, and silent
             // padding fills the rest while A goes on.
             return e2d::Spawn::create(ProbeInterval::create(1, t, "A"), ProbeInterval::create(0.5f, t, "B"), nullptr);
         },
         1.0f,
         0.25f,
         6,
         {"A.start", "A.update(0)", "B.start", "B.update(0)", "|", "A.update(0.25)", "B.update(0.5)", "|",
          "A.update(0.5)", "B.update(1)", "B.stop", "|", "A.update(0.75)", "|", "A.update(1)", "A.stop", "|", "|"}},
        {"repeat twice restarts at the first step past the boundary",
         [](Trace* t) { return e2d::Repeat::create(ProbeInterval::create(0.8f, t, "P"), 2); },
         1.6f,
         0.5f,
         6,
         {"P.start", "P.update(0)", "|", "P.update(0.625)", "|", "P.update(1)", "P.stop", "P.start", "P.update(0.25)",
          "|", "P.update(0.875)", "|", "P.update(1)", "P.stop", "P.stop", "|", "|"}},
        {"repeat zero times shows the start and ends",
         [](Trace* t) { return e2d::Repeat::create(ProbeInterval::create(1, t, "P"), 0); },
         1.1920929e-7f,
         0.5f,
         2,
         {"P.start", "P.update(0)", "P.stop", "|", "|"}},
        {"repeat practically forever",
         [](Trace* t) { return e2d::Repeat::create(ProbeInterval::create(0.5f, t, "P"), 4294967295u); },
         2147483648.0f,
         0.25f,
         4,
         {"P.start", "P.update(0)", "|", "P.update(0.5)", "|", "P.update(1)", "|", "P.update(1)", "P.stop", "P.start",
          "P.update(0.5)", "|"}},
        {"repeat of an instant runs it count times",
         [](Trace* t) { return e2d::Repeat::create(ProbeInstant::create(t, "C"), 3); },
         1.1920929e-7f,
         0.5f,
         3,
         {"C.start", "|", "C.update(1)", "C.stop", "C.start", "C.update(1)", "C.stop", "C.start", "C.update(1)",
          "C.stop", "C.start", "C.stop", "|", "|"}},
        {"a cloned repeat of an instant keeps its count",
         [](Trace* t) { return e2d::Repeat::create(ProbeInstant::create(t, "C"), 2)->clone(); },
         1.1920929e-7f,
         0.5f,
         2,
         {"C'.start", "|", "C'.update(1)", "C'.stop", "C'.start", "C'.update(1)", "C'.stop", "C'.start", "C'.stop",
          "|"}},
        {"repeat of an instant zero times runs nothing",
         [](Trace* t) { return e2d::Repeat::create(ProbeInstant::create(t, "C"), 0); },
         1.1920929e-7f,
         0.5f,
         2,
         {"C.start", "C.stop", "|", "|"}},
        {"repeat forever carries the overshoot",
         [](Trace* t) { return e2d::RepeatForever::create(ProbeInterval::create(1, t, "P")); },
         0.0f,
         0.4f,
         5,
         {"P.start", "P.update(0)", "|", "P.update(0.4)", "|", "P.update(0.8)", "|", "P.update(1)", "P.start",
          "P.update(0)", "P.update(0.2)", "|", "P.update(0.6)", "|"}},
        {"repeat forever inside a sequence does nothing",
         [](Trace* t) {
             // The endless action reports a duration of 0, so the sequence moves on to B in its
             // first step; P is started but never updated or stopped.
             return e2d::Sequence::createWithTwoActions(e2d::RepeatForever::create(ProbeInterval::create(1, t, "P")),
                                                        ProbeInterval::create(1, t, "B"));
         },
         1.0f,
         1.0f,
         3,
         {"P.start", "B.start", "B.update(0)", "|", "B.update(1)", "B.stop", "|", "|"}},
        {"reversed sequence runs the reversed members backwards",
         [](Trace* t) {
             // Reversing swaps the order as well as the members. The step of 2 s jumps from 0 to
             // 1, so B~ has to finish and A~ has to run completely in that one step.
             return e2d::Sequence::createWithTwoActions(ProbeInterval::create(1, t, "A"),
                                                        ProbeInterval::create(1, t, "B"))
                 ->reverse();
         },
         2.0f,
         2.0f,
         2,
         {"B~.start", "B~.update(0)", "|", "B~.update(1)", "B~.stop", "A~.start", "A~.update(1)", "A~.stop", "|"}},
        {"back ease drives a sequence back across its split",
         [](Trace* t) {
             // C has no length, so the split is at 0 and a negative time falls back into C: B is
             // set to 0 and stopped, then C runs again. At 0.75 the curve gives 0.5625 * (2.70158
             // * 0.75 - 1.70158) = 0.183, and the sequence crosses forward once more.
             return e2d::EaseBackIn::create(
                 e2d::Sequence::createWithTwoActions(ProbeInstant::create(t, "C"), ProbeInterval::create(1, t, "B")));
         },
         1.0f,
         0.25f,
         5,
         {"C.start",     "C.update(1)", "C.stop",  "B.start",         "B.update(0)", "|", // t 0
          "B.update(0)", "B.stop",      "C.start", "C.update(1)",     "|",                // -0.064: back
          "|",                                                                            // -0.088: C done
          "C.update(1)", "C.stop",      "B.start", "B.update(0.183)", "|",                // forward again
          "B.update(1)", "B.stop",      "|"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        trace_.clear();
        FiniteTimeAction* action = c.make(&trace_);
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(action->getDuration(), c.duration);
        run(action, c.dt, c.steps);
        // Compared after run has removed the action, so the endless rows also show that removal
        // adds no stop to the trace.
        EXPECT_EQ(trace_, c.expected);
    }
}

TEST_F(ActionCompositeTest, FirstStepPastTheSplitFinishesTheFirstMember)
{
    Node* node = Node::create();
    e2d::Sequence* sequence = e2d::Sequence::createWithTwoActions(ProbeInterval::create(1, &trace_, "A"),
                                                                  ProbeInterval::create(1, &trace_, "B"));
    sequence->startWithTarget(node);
    // Jumps straight to 1 with no update in A's half. A must still start, get its 1 and stop
    // before B begins. B shows no stop because nothing here stops the sequence.
    sequence->update(1.0f);
    EXPECT_EQ(trace_, (Trace{"A.start", "A.update(1)", "A.stop", "B.start", "B.update(1)"}));
}

TEST_F(ActionCompositeTest, RepeatForeverElapsedWrapsRoundTheInnerDuration)
{
    ProbeInterval* inner = ProbeInterval::create(1, &trace_, "P");
    Node* node = Node::create();
    manager_->addAction(e2d::RepeatForever::create(inner), node, false);
    std::vector<float> elapsed;
    for (int i = 0; i < 5; ++i)
    {
        // After the first step's 0 the time grows to 0.4, 0.8 and then 1.2, which is past the 1 s
        // round, so 0.2 is carried over instead of lost.
        manager_->update(0.4f);
        elapsed.push_back(inner->getElapsed());
    }
    const std::vector<float> expected{0.0f, 0.4f, 0.8f, 0.2f, 0.6f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(elapsed[i], expected[i], 1e-5f) << "step " << i;
}

TEST_F(ActionCompositeTest, LongRepeatAndZeroDelayLastAsTheirDurationSays)
{
    Node* node = Node::create();
    e2d::Repeat* endless = e2d::Repeat::create(ProbeInterval::create(0.5f, &trace_, "P"), 4294967295u);
    // About 2147483648 s. Read as a signed int the count would be -1 and the duration negative.
    EXPECT_FLOAT_EQ(endless->getDuration(), 4294967295.0f * 0.5f);
    e2d::DelayTime* delay = e2d::DelayTime::create(0);
    delay->setTag(7);
    endless->setTag(8);
    manager_->addAction(delay, node, false);
    manager_->addAction(endless, node, false);

    manager_->update(0.1f);
    EXPECT_NE(manager_->getActionByTag(7, node), nullptr);
    manager_->update(0.1f);
    EXPECT_EQ(manager_->getActionByTag(7, node), nullptr); // a zero delay takes two steps
    for (int i = 0; i < 100; ++i)
        manager_->update(0.5f);
    // About 50 s have passed, a hundred rounds, and the repeat must still be listed.
    EXPECT_NE(manager_->getActionByTag(8, node), nullptr);
}

TEST_F(ActionCompositeTest, NullMembersAndUnreversibleMembersGiveNull)
{
    testing::internal::CaptureStdout();
    e2d::MoveBy* move = e2d::MoveBy::create(1, e2d::Vec2(1, 0));
    EXPECT_EQ(e2d::Sequence::createWithTwoActions(move, nullptr), nullptr);
    // Here nullptr ends the member list, so this is an empty list and not a null member.
    EXPECT_EQ(e2d::Sequence::create(nullptr), nullptr);
    EXPECT_EQ(e2d::Sequence::createFromVector({}), nullptr);
    EXPECT_EQ(e2d::Spawn::createWithTwoActions(nullptr, move), nullptr);
    EXPECT_EQ(e2d::Spawn::create(nullptr), nullptr);
    EXPECT_EQ(e2d::Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(e2d::RepeatForever::create(nullptr), nullptr);
    const std::string nulls = testing::internal::GetCapturedStdout();
    EXPECT_NE(nulls.find("Sequence: a member action is null"), std::string::npos) << nulls;
    EXPECT_NE(nulls.find("Spawn: a member action is null"), std::string::npos) << nulls;
    EXPECT_NE(nulls.find("Repeat: create: the action is null"), std::string::npos) << nulls;
    EXPECT_NE(nulls.find("RepeatForever: create: the action is null"), std::string::npos) << nulls;

    e2d::MoveTo* to = e2d::MoveTo::create(1, e2d::Vec2(1, 0));
    // MoveTo has no reverse, and one such member, in first or second place, makes the reverse of
    // the whole null.
    EXPECT_EQ(e2d::Sequence::create(move, to, nullptr)->reverse(), nullptr);
    EXPECT_EQ(e2d::Spawn::create(to, move, nullptr)->reverse(), nullptr);
    EXPECT_EQ(e2d::Repeat::create(to, 2)->reverse(), nullptr);
    EXPECT_EQ(e2d::RepeatForever::create(to)->reverse(), nullptr);
    // The spawn pads the 1 s move to the delay's 3 s, so the padding must be reversible too.
    EXPECT_NE(e2d::Spawn::create(move, e2d::DelayTime::create(3), nullptr)->reverse(), nullptr);
}

} // namespace
