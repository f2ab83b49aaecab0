/*
 * Checks the game's clock functions, which give the time as 32-bit seconds and the day as a count
 * of local calendar days. A replaceable clock source and the TZ variable fix the moment and the
 * zone.
 */
#include "app/GameClock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

// A fixed clock in a chosen time zone, both put back afterwards.
class GameClockTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        setClockSourceForTest(nullptr);
        // TZ is put back first; tzset() then makes the C library take up the restored zone.
        environment_.reset();
        tzset();
    }

    void at(std::int64_t seconds, const char* zone)
    {
        // The assignment destroys the previous guard before TZ is set, so its restoring cannot
        // undo the new zone.
        environment_ = std::make_unique<arbor::test::ScopedEnvironment>();
        environment_->set("TZ", zone);
        tzset();
        setClockSourceForTest([seconds] { return seconds; });
    }

    std::unique_ptr<arbor::test::ScopedEnvironment> environment_;
};

TEST_F(GameClockTest, DayIndexCountsLocalCalendarDays)
{
    struct Case
    {
        const char* name;
        std::int64_t seconds;
        const char* zone;
        std::uint32_t day;
    };
    // In JST-9, 20:00 UTC is already 05:00 the next day, hence day 1. In EST5, 01:00 UTC is still
    // the evening before the epoch's day, and the result stays at 0 instead of going negative. The
    // later samples lie at noon: 17166 * 86400 + 43200 = 1483185600.
    const Case kCases[] = {
        {"epoch", 0, "UTC0", 0},
        {"last second of the first day", 86399, "UTC0", 0},
        {"second day", 86400, "UTC0", 1},
        {"east of Greenwich the day starts earlier", 20 * 3600, "JST-9", 1},
        {"west of Greenwich before the epoch's day", 3600, "EST5", 0},
        {"last day of leap year 2016", 1483185600, "UTC0", 17166},
        {"New Year after the leap year", 1483272000, "UTC0", 17167},
        {"last day of 2017", 1514721600, "UTC0", 17531},
        {"New Year 2018", 1514808000, "UTC0", 17532},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        at(c.seconds, c.zone);
        EXPECT_EQ(getDayIndex(), c.day);
    }
}

TEST_F(GameClockTest, ClockFailureGivesZeroAndTimeKeepsTheLow32Bits)
{
    at(-1, "UTC0");
    EXPECT_EQ(getCurrentTime(), 0u);
    EXPECT_EQ(getDayIndex(), 0u);
    // This is 2^32 + 5, so the low 32 bits are 5.
    at(0x100000005LL, "UTC0");
    EXPECT_EQ(getCurrentTime(), 5u);
    at(1772323200, "UTC0");
    EXPECT_EQ(getCurrentTime(), 1772323200u);
}

TEST_F(GameClockTest, SystemClockIsUsedWithoutASource)
{
    setClockSourceForTest(nullptr);
    // Read before getCurrentTime(), so it can be at most equal; the five seconds allow for a slow
    // run.
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_LE(now, getCurrentTime());
    EXPECT_LE(getCurrentTime(), now + 5);
    EXPECT_GT(getDayIndex(), 20000u);
}

} // namespace
