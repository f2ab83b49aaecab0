/*
 * Checks the scheduler frame by frame: per-frame callbacks, timers, changes made from inside
 * callbacks, bad input and functions queued by other threads. Within one update the per-frame
 * callbacks run first and the timers after them, target by target. The first unpaused update only
 * starts a timer, so many tests run one step more than the firings they expect. Callbacks append
 * names to an event list, and the tests compare the whole list, so order, omissions and repeats
 * all show.
 */
#include "core/Scheduler.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using e2d::Scheduler;

// Elapsed times are compared exactly. This works because the tables use steps such as 0.25 and
// 0.375, whose sums a float holds without rounding.
struct Firing
{
    int frame;
    float elapsed;
    bool operator==(const Firing& o) const { return frame == o.frame && elapsed == o.elapsed; }
};

// Lets a failed comparison print readable firings.
std::ostream& operator<<(std::ostream& os, const Firing& f)
{
    return os << "{frame " << f.frame << ", " << f.elapsed << "}";
}

// A Ref target whose member-function timers record when they fire.
class CountingTicker : public e2d::Ref
{
public:
    // Reads the frame through the pointer, so a test has to set it before the timer can fire.
    void tick(float elapsed) { firings.push_back({*frame, elapsed}); }
    void tock(float) { ++tocks; }

    const int* frame = nullptr;
    std::vector<Firing> firings;
    int tocks = 0;
};

// A scheduler with a frame counter and an event log; Refs count from 1 and are released here.
class SchedulerTest : public ::testing::Test
{
protected:
    ~SchedulerTest() override { scheduler->release(); }

    void step(float dt = 0.25f)
    {
        // The counter moves after the update, so a callback sees the index of the update it runs
        // in, starting at 0.
        scheduler->update(dt);
        ++frame;
    }
    void steps(int n, float dt = 0.25f)
    {
        for (int i = 0; i < n; ++i)
            step(dt);
    }
    e2d::SchedulerCallback record(const std::string& name)
    {
        // The name is copied, so a temporary string may be passed. The event list belongs to the
        // fixture, so the callback must not run after it is gone.
        return [this, name](float) { events.push_back(name); };
    }

    Scheduler* scheduler = new Scheduler();
    int frame = 0;
    std::vector<std::string> events;
    // Only the addresses matter: they tell the scheduler which target an entry belongs to, and the
    // values are not used.
    int targets[8] = {};
};

// ---------------------------------------------------------------------------------------------
// Per-frame callbacks

TEST_F(SchedulerTest, PerFrameCallbacksRunByPriorityThenSchedulingOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> priorities; // in scheduling order; target i is named "i"
        std::vector<std::string> expected;
    };
    // In the "mixed" row, INT_MIN puts target 3 first, then -1 gives 2, the two zeros keep their
    // order as 1 and 4, and 5 puts target 0 last.
    const Case kCases[] = {
        {"mixed", {5, 0, -1, INT_MIN, 0}, {"3", "2", "1", "4", "0"}},
        {"equal negatives", {-3, -5, -3}, {"1", "0", "2"}},
        {"equal positives", {2, 1, 2, 3}, {"1", "0", "2", "3"}},
        {"zeros", {0, 0, 0}, {"0", "1", "2"}},
        {"system first", {-1, INT_MIN, 1}, {"1", "0", "2"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // A new scheduler for each row hides the fixture's one, so entries left from the row
        // before cannot run.
        Scheduler scheduler;
        events.clear();
        for (size_t i = 0; i < c.priorities.size(); ++i)
            scheduler.schedulePerFrame(record(std::to_string(i)), &targets[i], c.priorities[i], false);
        scheduler.update(0.1f);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(SchedulerTest, PerFrameCallbackThatUnschedulesItselfIsGoneAfterTheFrame)
{
    scheduler->schedulePerFrame(
        [this](float)
        {
            events.push_back("a");
            scheduler->unscheduleUpdate(&targets[0]);
        },
        &targets[0], 0, false);
    scheduler->schedulePerFrame(record("b"), &targets[1], 0, false);
    steps(2);
    // Removing the running entry must not make the frame skip the next one: b runs in both frames,
    // a only in the first.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "b"}));
    // The entry is gone: a new schedule at another priority takes effect at once.
    scheduler->schedulePerFrame(record("a2"), &targets[0], 1, false);
    step();
    EXPECT_EQ(events.back(), "a2");
}

TEST_F(SchedulerTest, PerFrameCallbackUnschedulingALaterTargetStopsItThisFrame)
{
    scheduler->schedulePerFrame(
        [this](float)
        {
            events.push_back("a");
            // The turn of b has not come yet in this frame, so it must not run even once, while c
            // still does.
            scheduler->unscheduleAllForTarget(&targets[1]);
        },
        &targets[0], 0, false);
    scheduler->schedulePerFrame(record("b"), &targets[1], 0, false);
    scheduler->schedulePerFrame(record("c"), &targets[2], 0, false);
    steps(2);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "c", "a", "c"}));
}

TEST_F(SchedulerTest, RescheduleDuringUpdateKeepsTheEntryAndItsCallback)
{
    // b is unscheduled by a and scheduled again by c (at another priority) in the same frame:
    // it is neither deleted nor moved, and the old callback stays in force.
    scheduler->schedulePerFrame(
        [this](float)
        {
            events.push_back("a");
            scheduler->unscheduleUpdate(&targets[1]);
        },
        &targets[0], 0, false);
    scheduler->schedulePerFrame(record("b"), &targets[1], 0, false);
    scheduler->schedulePerFrame(
        [this](float)
        {
            events.push_back("c");
            // The call comes after a has marked b as removed but before the frame ends, so it
            // finds the old entry instead of making a new one.
            scheduler->schedulePerFrame(record("b-new"), &targets[1], 7, false);
        },
        &targets[2], 0, false);
    steps(2);
    // In both frames a unschedules b ahead of its turn, so b stays silent although c schedules it
    // again.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "c", "a", "c"}));
}

TEST_F(SchedulerTest, SchedulingAgainAtTheSamePriorityOnlyUpdatesThePausedFlag)
{
    scheduler->schedulePerFrame(record("old"), &targets[0], 3, false);
    // The entry is now paused but still holds the callback "old", which the resumed step below
    // shows.
    scheduler->schedulePerFrame(record("new"), &targets[0], 3, true);
    step();
    EXPECT_TRUE(events.empty());
    scheduler->schedulePerFrame(record("new"), &targets[0], 3, false);
    step();
    EXPECT_EQ(events, std::vector<std::string>{"old"});
    // Another priority outside the frame replaces the entry.
    scheduler->schedulePerFrame(record("moved"), &targets[0], -3, false);
    // The priority changed from 3 to -3, so this time the new callback is the one that runs.
    step();
    EXPECT_EQ(events.back(), "moved");
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheDeltaTime)
{
    std::vector<float> seen;
    scheduler->schedulePerFrame([&](float dt) { seen.push_back(dt); }, &targets[0], 0, false);
    scheduler->setTimeScale(2.0f);
    step(0.25f);
    scheduler->setTimeScale(1.0f);
    step(0.25f);
    // The scale applies to the step in which it is set: 0.25 becomes 0.5, then 0.25 again at scale
    // 1.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.25f}));
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsOnlyLowerPerFrameCallbacks)
{
    struct Case
    {
        int minimum;
        std::vector<std::string> left;
    };
    // Entries at or above the minimum go. With 0, the priorities 0 and 3 are removed, while
    // INT_MIN, -5 and -1 remain.
    const Case kCases[] = {
        {INT_MIN, {}},
        {-5, {"min"}},
        {-4, {"min", "-5"}},
        {0, {"min", "-5", "-1"}},
        {1, {"min", "-5", "-1", "0"}},
        {4, {"min", "-5", "-1", "0", "3"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.minimum);
        Scheduler scheduler;
        events.clear();
        const std::pair<int, const char*> kEntries[] = {{INT_MIN, "min"}, {-5, "-5"}, {-1, "-1"}, {0, "0"}, {3, "3"}};
        for (size_t i = 0; i < 5; ++i)
            scheduler.schedulePerFrame(record(kEntries[i].second), &targets[i], kEntries[i].first, false);
        // A target with timers loses its per-frame callback whatever its priority.
        scheduler.schedulePerFrame(record("timed"), &targets[5], INT_MIN, false);
        // Without this timer the entry at INT_MIN would be below nearly every minimum in the table
        // and would stay.
        scheduler.schedule(record("timer"), &targets[5], 0.0f, false, "t");
        scheduler.unscheduleAllWithMinPriority(c.minimum);
        // Two updates are needed because the first would only start a surviving timer. The
        // remaining per-frame callbacks therefore appear twice in the expected list.
        scheduler.update(0.1f);
        scheduler.update(0.1f);
        std::vector<std::string> expected = c.left;
        expected.insert(expected.end(), c.left.begin(), c.left.end());
        EXPECT_EQ(events, expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Timers

TEST_F(SchedulerTest, TimerFiringFramesAndElapsedValues)
{
    // A repeat count is the number of firings after the first, so 0 fires once and 2 fires three
    // times. This constant sets no limit.
    constexpr uint32_t kForever = Scheduler::kRepeatForever;
    struct Case
    {
        const char* name;
        float interval;
        uint32_t repeat;
        float delay;
        float dt;
        int frames;
        std::vector<Firing> expected; // frame = index of the update, the first being 0
    };
    // In the delay row, update 0 starts the timer and update 2 reaches 0.75, past the delay of
    // 0.5. The extra 0.25 is kept, so update 4 reaches 1.0. After that the excess is dropped and
    // three more steps give 1.125 at update 7. In the "excess dropped" row, keeping 0.125 would
    // have caused a firing at update 3.
    const Case kCases[] = {
        {"first step only starts", 1.0f, kForever, 0.0f, 0.25f, 12, {{4, 1.0f}, {8, 1.0f}}},
        {"excess dropped", 0.375f, kForever, 0.0f, 0.25f, 6, {{2, 0.5f}, {4, 0.5f}}},
        {"repeat 0 fires once", 0.5f, 0, 0.0f, 0.25f, 10, {{2, 0.5f}}},
        {"repeat 2 fires three times", 0.5f, 2, 0.0f, 0.25f, 12, {{2, 0.5f}, {4, 0.5f}, {6, 0.5f}}},
        {"delay carries over once", 1.0f, kForever, 0.5f, 0.375f, 10, {{2, 0.75f}, {4, 1.0f}, {7, 1.125f}}},
        {"delay then repeat", 0.25f, 1, 0.5f, 0.25f, 10, {{2, 0.5f}, {3, 0.25f}}},
        {"interval 0 every frame", 0.0f, kForever, 0.0f, 0.25f, 4, {{1, 0.25f}, {2, 0.25f}, {3, 0.25f}}},
        {"at most once per frame", 0.25f, kForever, 0.0f, 1.0f, 3, {{1, 1.0f}, {2, 1.0f}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        std::vector<Firing> firings;
        // Captured by reference and used as the loop counter below, so the callback records the
        // index of the current update.
        int f = 0;
        scheduler.schedule(
            [&](float elapsed) {
                firings.push_back({f, elapsed});
            },
            &targets[0], c.interval, c.repeat, c.delay, false, "k");
        for (f = 0; f < c.frames; ++f)
            scheduler.update(c.dt);
        EXPECT_EQ(firings, c.expected);
    }
}

TEST_F(SchedulerTest, OneSecondTimerAtSixtyFramesFiresWithTheAccumulatedTime)
{
    std::vector<Firing> firings;
    scheduler->schedule([&](float elapsed) { firings.push_back({frame, elapsed}); }, &targets[0], 1.0f, false, "k");
    // 70 steps are enough for one second but not for two, so exactly one firing is expected.
    steps(70, 1.0f / 60.0f);
    ASSERT_EQ(firings.size(), 1u);
    // 1/60 has no exact float value, so the sum may pass 1.0 a step early or late. Counted from
    // the starting update, the nominal frame is 60.
    EXPECT_GE(firings[0].frame, 59);
    EXPECT_LE(firings[0].frame, 61);
    EXPECT_GE(firings[0].elapsed, 1.0f);
    // The timer fires on the first step that reaches the interval, so the overshoot stays below
    // one step.
    EXPECT_LT(firings[0].elapsed, 1.0f + 1.0f / 60.0f);
}

TEST_F(SchedulerTest, MemberFunctionTimerIsRemovedAfterItsLastFiring)
{
    auto* ticker = new CountingTicker;
    ticker->frame = &frame;
    const auto tick = e2d::asSchedulerMethod(&CountingTicker::tick);
    // A repeat of 1 gives two firings, at updates 1 and 2. The scheduler identifies this timer by
    // target and method instead of a text key.
    scheduler->schedule(tick, ticker, 0.25f, 1, 0.0f, false);
    EXPECT_TRUE(scheduler->isScheduled(tick, ticker));
    // Another method of the same target must not count as scheduled.
    EXPECT_FALSE(scheduler->isScheduled(e2d::asSchedulerMethod(&CountingTicker::tock), ticker));
    steps(5);
    EXPECT_EQ(ticker->firings, (std::vector<Firing>{{1, 0.25f}, {2, 0.25f}}));
    EXPECT_FALSE(scheduler->isScheduled(tick, ticker));
    ticker->release();
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyOnlyChangesTheInterval)
{
    scheduler->schedule(record("first"), &targets[0], 0.25f, 0, 0.0f, false, "k");
    // Repeat, delay and callback of the existing timer stay.
    scheduler->schedule(record("second"), &targets[0], 0.5f, Scheduler::kRepeatForever, 1.0f, false, "k");
    steps(8);
    // Only the interval of 0.5 was taken over. The timer fires at update 2 and then ends, because
    // its repeat count is still 0.
    EXPECT_EQ(events, std::vector<std::string>{"first"});
}

TEST_F(SchedulerTest, PausedTargetKeepsTimersUntilResumed)
{
    scheduler->schedule(record("timer"), &targets[0], 0.0f, false, "k");
    scheduler->schedulePerFrame(record("update"), &targets[0], 0, false);
    // Starts the timer, so it can fire in the first step after the target is resumed.
    step();
    events.clear();
    scheduler->pauseTarget(&targets[0]);
    // An existing entry keeps its paused flag whatever a new schedule says.
    scheduler->schedule(record("other"), &targets[0], 0.0f, false, "k2");
    steps(3);
    EXPECT_TRUE(events.empty());
    scheduler->resumeTarget(&targets[0]);
    step();
    // "other" is missing because it was added during the pause, and this step only starts it.
    EXPECT_EQ(events, (std::vector<std::string>{"update", "timer"}));
}

TEST_F(SchedulerTest, NewTargetTakesThePausedFlagOfItsFirstSchedule)
{
    // The target has no entry yet, so the flag given here counts.
    scheduler->schedule(record("paused"), &targets[0], 0.0f, true, "k");
    steps(3);
    EXPECT_TRUE(events.empty());
    scheduler->resumeTarget(&targets[0]);
    steps(2); // the first unpaused step only starts the timer
    EXPECT_EQ(events, std::vector<std::string>{"paused"});
}

// ---------------------------------------------------------------------------------------------
// Removal from inside callbacks

TEST_F(SchedulerTest, TimerRemovingTheNextTimerOfItsTargetSkipsOnlyThatOne)
{
    scheduler->schedule(record("a"), &targets[0], 0.0f, false, "a");
    scheduler->schedule(
        [this](float)
        {
            events.push_back("b");
            // Removes the timer that would be next in the list. Moving on must land on d, neither
            // skipping it nor running c.
            scheduler->unschedule("c", &targets[0]);
        },
        &targets[0], 0.0f, false, "b");
    scheduler->schedule(record("c"), &targets[0], 0.0f, false, "c");
    scheduler->schedule(record("d"), &targets[0], 0.0f, false, "d");
    steps(3);
    // Three steps give two rounds, because the first one starts the timers.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "d", "a", "b", "d"}));
}

TEST_F(SchedulerTest, TimerRemovingItselfOrAnEarlierTimerSkipsNothing)
{
    struct Case
    {
        const char* name;
        const char* removed;
    };
    for (const Case& c : {Case{"itself", "b"}, Case{"earlier", "a"}})
    {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        events.clear();
        // Removing a timer at or before the current position shifts the later ones forward, and c
        // must still get its turn in that frame.
        const std::string removed = c.removed;
        scheduler.schedule(record("a"), &targets[0], 0.0f, false, "a");
        scheduler.schedule(
            [&](float)
            {
                events.push_back("b");
                scheduler.unschedule(removed, &targets[0]);
            },
            &targets[0], 0.0f, false, "b");
        scheduler.schedule(record("c"), &targets[0], 0.0f, false, "c");
        scheduler.update(0.1f);
        scheduler.update(0.1f);
        scheduler.update(0.1f);
        std::vector<std::string> expected = {"a", "b", "c"};
        // The second round holds whatever is left: a and c when b removed itself, b and c when it
        // removed a.
        for (const char* second : {"a", "b", "c"})
            if (removed != second)
                expected.push_back(second);
        EXPECT_EQ(events, expected);
    }
}

TEST_F(SchedulerTest, TimerRemovingAllOfItsTargetDeletesTheEntryAfterItsTurn)
{
    scheduler->schedule(
        [this](float)
        {
            events.push_back("a");
            // Takes away the running timer and b behind it. The other target keeps its turn in the
            // same frame.
            scheduler->unscheduleAllForTarget(&targets[0]);
        },
        &targets[0], 0.0f, false, "a");
    scheduler->schedule(record("b"), &targets[0], 0.0f, false, "b");
    scheduler->schedule(record("other"), &targets[1], 0.0f, false, "o");
    steps(3);
    // Update 0 starts the timers, update 1 runs a and "other", and update 2 has only "other" left.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "other", "other"}));
    // The entry is gone: a new one takes the paused flag it is created with.
    scheduler->schedule(record("again"), &targets[0], 0.0f, true, "a");
    steps(3);
    EXPECT_EQ(events.back(), "other");
}

TEST_F(SchedulerTest, TimerRemovingAnotherTargetStopsItAndKeepsTheRestInOrder)
{
    scheduler->schedule(
        [this](float)
        {
            events.push_back("a");
            scheduler->unscheduleAllForTarget(&targets[1]);
        },
        &targets[0], 0.0f, false, "a");
    scheduler->schedule(record("b"), &targets[1], 0.0f, false, "b");
    scheduler->schedulePerFrame(record("b-update"), &targets[1], 0, false);
    scheduler->schedule(record("c"), &targets[2], 0.0f, false, "c");
    steps(3);
    // The per-frame callback of b appears twice because in update 1 it has already run when the
    // timer of a removes the target. The timer of b never fires.
    EXPECT_EQ(events, (std::vector<std::string>{"b-update", "b-update", "a", "c", "a", "c"}));
}

TEST_F(SchedulerTest, TimerRemovingEverythingFromItsCallbackEndsTheFrameCleanly)
{
    scheduler->schedule(
        [this](float)
        {
            events.push_back("a");
            // Empties the scheduler while the update is still going through its targets, so the
            // update must not continue to b.
            scheduler->unscheduleAll();
        },
        &targets[0], 0.0f, false, "a");
    scheduler->schedule(record("b"), &targets[1], 0.0f, false, "b");
    scheduler->schedulePerFrame(record("update"), &targets[2], 0, false);
    steps(3);
    // In update 1 the per-frame callback runs before the timer that removes it, and update 2 finds
    // nothing to call.
    EXPECT_EQ(events, (std::vector<std::string>{"update", "update", "a"}));
}

TEST_F(SchedulerTest, LastFiringThatReschedulesItsKeyKeepsTheNewTimer)
{
    // The callback replaces its own (finished) timer; the step that ends must not cancel the
    // replacement that now holds the key.
    bool chained = false;
    // Held in a named function so that the callback can schedule itself again. It must outlive the
    // steps below.
    std::function<void(float)> once = [&](float)
    {
        events.push_back("once");
        if (chained)
            return;
        // Ends the chain after one replacement, as the second run sees the flag and returns.
        chained = true;
        // Needed before the schedule call: while the key is still taken, scheduling would only
        // change the interval of the finished timer.
        scheduler->unschedule("k", &targets[0]);
        scheduler->schedule(once, &targets[0], 0.0f, 0, 0.0f, false, "k");
    };
    scheduler->schedule(once, &targets[0], 0.0f, 0, 0.0f, false, "k");
    // More steps than the two firings need, so an extra firing would show.
    steps(5);
    EXPECT_EQ(events, (std::vector<std::string>{"once", "once"}));
}

TEST_F(SchedulerTest, MemberFunctionTimerRemovingItselfStopsFiring)
{
    struct SelfRemover : e2d::Ref
    {
        void tick(float)
        {
            ++calls;
            // Removes the timer while its own method is running, found by the same pair of target
            // and method it was scheduled with.
            scheduler->unschedule(e2d::asSchedulerMethod(&SelfRemover::tick), this);
        }
        Scheduler* scheduler = nullptr;
        int calls = 0;
    };
    auto* target = new SelfRemover;
    target->scheduler = scheduler;
    scheduler->schedule(e2d::asSchedulerMethod(&SelfRemover::tick), target, 0.0f, false);
    // The first step starts the timer and the second fires it. The last two show that it does not
    // come back.
    steps(4);
    EXPECT_EQ(target->calls, 1);
    target->release();
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(SchedulerTest, UnknownTargetsAndKeysAreIgnored)
{
    auto* ticker = new CountingTicker;
    scheduler->schedule(record("kept"), &targets[0], 0.0f, false, "k");
    // The first two calls each match only half of the timer's identity: the target without the
    // key, then the key without the target.
    scheduler->unschedule("missing", &targets[0]);
    scheduler->unschedule("k", &targets[1]);
    scheduler->unschedule("", &targets[0]);
    scheduler->unschedule("k", nullptr);
    scheduler->unschedule(e2d::asSchedulerMethod(&CountingTicker::tick), ticker);
    scheduler->unschedule(nullptr, ticker);
    scheduler->unscheduleUpdate(&targets[3]);
    scheduler->unscheduleUpdate(nullptr);
    scheduler->unscheduleAllForTarget(&targets[3]);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(&targets[3]);
    scheduler->resumeTarget(nullptr);
    EXPECT_FALSE(scheduler->isScheduled(nullptr, ticker));
    steps(3);
    // The one real timer still fires in two of the three steps, so none of the ignored calls
    // touched it.
    EXPECT_EQ(events, (std::vector<std::string>{"kept", "kept"}));
    ticker->release();
}

TEST_F(SchedulerTest, MissingCallbackOrTargetIsRefusedWithALogLine)
{
    CountingTicker ticker;
    struct Case
    {
        const char* name;
        // The scheduler is passed in, so each row runs on a new one.
        std::function<void(Scheduler&)> call;
        const char* message;
    };
    const Case kCases[] = {
        {"per-frame without callback", [&](Scheduler& s) { s.schedulePerFrame(nullptr, &targets[0], 0, false); },
         "Scheduler: schedulePerFrame: the target or the callback is missing\n"},
        {"per-frame without target", [&](Scheduler& s) { s.schedulePerFrame(record("x"), nullptr, 0, false); },
         "Scheduler: schedulePerFrame: the target or the callback is missing\n"},
        {"timer without callback", [&](Scheduler& s) { s.schedule(nullptr, &targets[0], 0.0f, false, "k"); },
         "Scheduler: schedule: the target, the key or the callback is missing\n"},
        {"timer without key", [&](Scheduler& s) { s.schedule(record("x"), &targets[0], 0.0f, false, ""); },
         "Scheduler: schedule: the target, the key or the callback is missing\n"},
        {"method timer without method",
         [&](Scheduler& s) { s.schedule(e2d::SchedulerMethod(nullptr), &ticker, 0.0f, false); },
         "Scheduler: schedule: the target or the method is missing\n"},
        {"empty function", [&](Scheduler& s) { s.performFunctionInMainThread(nullptr); },
         "Scheduler: performFunctionInMainThread: the function is empty\n"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Scheduler s;
        // The capture covers the two updates as well, so a refused entry that logs again later
        // would fail the exact comparison.
        testing::internal::CaptureStdout();
        c.call(s);
        s.update(0.1f);
        s.update(0.1f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        // The rows that supply a callback show here that it was not kept.
        EXPECT_TRUE(events.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Functions from other threads

TEST_F(SchedulerTest, FunctionFromAnotherThreadRunsOnceOnTheMainThreadAtTheNextUpdate)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, bool>> runs; // frame, on the main thread
    std::thread worker(
        [&]
        {
            scheduler->performFunctionInMainThread(
                [&]
                {
                    runs.push_back({frame, std::this_thread::get_id() == mainThread});
                    // Queued from inside a queued function: runs one frame later.
                    scheduler->performFunctionInMainThread([&] { runs.push_back({frame, true}); });
                });
        });
    // Waits until the function is queued, so the first update is certain to find it. Afterwards
    // only the main thread touches the list of runs.
    worker.join();
    // Queueing must not run the function on the worker.
    EXPECT_TRUE(runs.empty());
    steps(3);
    // Three steps give just two runs, so each function is dropped from the queue once it has been
    // called.
    EXPECT_EQ(runs, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
}

TEST_F(SchedulerTest, FunctionsQueuedConcurrentlyAllRunInTheirQueueOrderPerThread)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    // Sized in advance, one list for each worker. The queued functions append to them during an
    // update on the main thread, so the lists need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
    {
        workers.emplace_back(
            [&, t]
            {
                // Thread and loop numbers are captured by value, because both change before the
                // function runs.
                for (int i = 0; i < kPerThread; ++i)
                    scheduler->performFunctionInMainThread([&seen, t, i]
                                                           { seen[static_cast<size_t>(t)].push_back(i); });
            });
    }
    // The main thread keeps updating while the workers queue.
    for (int i = 0; i < 50; ++i)
        step();
    for (auto& worker : workers)
        worker.join();
    // Picks up whatever the workers queued after the last update of the loop.
    step();
    for (int t = 0; t < kThreads; ++t)
    {
        // Stops before the index loop if functions were lost or run twice. Order is checked within
        // each thread only, because the threads may mix in any way.
        ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(i)], i);
    }
}

} // namespace
