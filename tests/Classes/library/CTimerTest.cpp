/*
 * Checks how a timer's elapsed time and wrap count answer to update, with the public duration and
 * repeat fields set before the first step and elapsed set back by hand for a restart.
 */
#include "library/CTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(CTimer, UpdateAccumulatesStopsOrWraps)
{
    struct Case
    {
        const char* name;
        float duration;
        bool repeat;
        float dt;
        float elapsed;
        int count;
    };
    // With duration 2, a step of 5 leaves a repeating timer at 1 after two wraps, while a single
    // timer is held at 2 and its count stays 0.
    const Case cases[] = {
        {"single stops at its duration", 2.0f, false, 5.0f, 2.0f, 0},
        {"repeating wraps as often as dt covers", 2.0f, true, 5.0f, 1.0f, 2},
        {"repeating lands on zero", 2.0f, true, 4.0f, 0.0f, 2},
        {"short step only adds", 2.0f, true, 0.5f, 0.5f, 0},
        {"duration 0 never advances", 0.0f, false, 5.0f, 0.0f, 0},
        {"duration 0 repeating never advances", 0.0f, true, 5.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTimer timer;
        timer.duration = c.duration;
        timer.repeat = c.repeat;
        timer.update(c.dt);
        EXPECT_FLOAT_EQ(timer.elapsed, c.elapsed);
        EXPECT_EQ(timer.count, c.count);
    }
}

TEST(CTimer, RunOutSingleTimerNoLongerChangesUntilTheOwnerRestartsIt)
{
    CTimer timer;
    timer.duration = 2.0f;
    timer.update(5.0f);
    timer.update(1.0f);
    EXPECT_FLOAT_EQ(timer.elapsed, 2.0f);
    EXPECT_GE(timer.elapsed / timer.duration, 1.0f);
    // Writing 0 to elapsed is the whole restart; duration stays as it was set.
    timer.elapsed = 0.0f;
    timer.update(1.0f);
    EXPECT_FLOAT_EQ(timer.elapsed, 1.0f);
}

} // namespace
