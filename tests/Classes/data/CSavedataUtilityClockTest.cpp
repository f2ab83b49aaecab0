/*
 * Checks the rules that depend on passing time: clock roll-backs, day changes, stamina recovery,
 * order waits and the daily targets and tastes of the shops. The tests move the fixture's now_
 * with advance() and then call updateClock, which works out the elapsed seconds from the stored
 * update time and changes the save parts. A first updateClock often comes before the step under
 * test, so that login days and the reference time are settled. The recovery rules are also called
 * directly with chosen values, which keeps the clock out of those tables.
 */
#include "RulesFixture.h"
#include "data/CSavedataUtility.h"

#include <gtest/gtest.h>

namespace {

using ClockTest = RulesTest;

TEST_F(ClockTest, ClockSetBackIsReportedOnlyFrom600Seconds)
{
    struct Case
    {
        const char* name;
        std::int64_t back;
        bool reported;
    };
    // 599 and 600 stand on both sides of the threshold; the last row also crosses into the
    // previous day.
    const Case kCases[] = {{"small correction", 599, false}, {"roll-back", 600, true}, {"a day back", 86400, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        reset();
        // The clock is tied to now_ again after each reset, so that advance() controls what
        // updateClock reads.
        setClockSourceForTest([this] { return now_; });
        clearTrackedEvents();
        user()->setStamina(10);
        rules()->updateClock(true);
        // Read after the first update, which may already have counted today; the step back must
        // not count another day.
        const std::uint32_t loginDays = CSavedataUtility::getSavedataLog()->getLoginDays();
        advance(-c.back);
        rules()->updateClock(true);

        // The stored time follows the clock back even for a small correction; otherwise later
        // updates would measure from a moment still ahead.
        EXPECT_EQ(timePart()->getUpdateTime(), static_cast<std::uint32_t>(now_));
        EXPECT_EQ(user()->getStamina(), 10u);
        EXPECT_EQ(CSavedataUtility::getSavedataLog()->getLoginDays(), loginDays);
        // A reported roll-back starts a countdown of 172800 seconds, which is two days.
        EXPECT_EQ(timePart()->getRollbackTime(), c.reported ? 172800u : 0u);
        // Must be fatal, since the lines below index the first event.
        ASSERT_EQ(getTrackedEvents().size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(getTrackedEvents()[0].category, "共通");
            EXPECT_EQ(getTrackedEvents()[0].action, "时间回朔");
            EXPECT_EQ(getTrackedEvents()[0].label, "");
            EXPECT_EQ(getTrackedEvents()[0].value, 1);
        }
        // Undoes the step back and moves 100 seconds on, so that the next case starts later than
        // this one did.
        advance(c.back + 100);
    }
}

TEST_F(ClockTest, ForwardTimeRunsTheCountdownsDown)
{
    timePart()->setRollbackTime(1000);
    timePart()->setTwrivTime(50);
    // 1000 - 300 leaves 700, while 50 - 300 stops at 0 instead of wrapping.
    advance(300);
    rules()->updateClock(false);
    EXPECT_EQ(timePart()->getRollbackTime(), 700u);
    EXPECT_EQ(timePart()->getTwrivTime(), 0u);
}

TEST_F(ClockTest, DayChangeCountsLoginDaysAndStreaks)
{
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    rules()->updateClock(true);
    EXPECT_EQ(log->getLoginDays(), 1u);
    EXPECT_EQ(log->getSerialLoginDays(), 1u);

    // Relies on the fixture's start time being more than an hour before the day changes.
    advance(3600);
    rules()->updateClock(true);
    EXPECT_EQ(log->getLoginDays(), 1u) << "same day";

    advance(86400);
    rules()->updateClock(true);
    EXPECT_EQ(log->getLoginDays(), 2u);
    EXPECT_EQ(log->getSerialLoginDays(), 2u);
    EXPECT_EQ(timePart()->getPlayDay(), 2u);

    // Three days on, the login days grow by one, for the visit, but the play day grows by three,
    // from 2 to 5, because it counts calendar days since the start.
    advance(3 * 86400);
    rules()->updateClock(true);
    EXPECT_EQ(log->getLoginDays(), 3u);
    EXPECT_EQ(log->getSerialLoginDays(), 1u) << "a gap breaks the streak";
    EXPECT_EQ(timePart()->getPlayDay(), 5u);
}

TEST_F(ClockTest, DailyResetKeepsLastDaySalesUntilTaken)
{
    rules()->updateClock(true);
    // Sales of two shops are added up: 300 + 200 = 500 is what the reset sets aside.
    shop()->addDaySales(1, 300);
    shop()->addDaySales(4, 200);
    advance(86400);
    rules()->updateClock(true);
    EXPECT_EQ(shop()->getTotalDaySales(), 0u);
    EXPECT_EQ(rules()->takeLastDaySales(), 500u);
    // Taking the figure also clears it, so a second call gives 0.
    EXPECT_EQ(rules()->takeLastDaySales(), 0u);
}

// A failed clock reading, or a day index before the first start, must not wrap the play day
// around: the daily reset goes on once the clock reads right again.
TEST_F(ClockTest, BadClockReadingsNeverStopTheDailyReset)
{
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    user()->setStamina(0);
    rules()->updateClock(true);
    const std::uint32_t playDay = timePart()->getPlayDay();

    // -1 is what the standard time() returns when it cannot read the clock.
    setClockSourceForTest([] { return std::int64_t{-1}; });
    rules()->updateClock(true);
    EXPECT_EQ(timePart()->getPlayDay(), playDay);
    EXPECT_EQ(timePart()->getRollbackTime(), 0u) << "a failed reading is no roll-back";

    setClockSourceForTest([this] { return now_; });
    // The start day now lies five days ahead, so today minus start day would be negative and wrap
    // as an unsigned value. The play day has to stay as it was.
    timePart()->setStartDay(getDayIndex() + 5);
    rules()->updateClock(true);
    EXPECT_EQ(timePart()->getPlayDay(), playDay);

    // Start day yesterday plus one day forward puts the clock two days after the start; the first
    // day counts as 1, so the play day is 3.
    timePart()->setStartDay(getDayIndex() - 1);
    advance(86400);
    rules()->updateClock(true);
    EXPECT_EQ(timePart()->getPlayDay(), 3u);
    EXPECT_EQ(log->getLoginDays(), 2u);
    EXPECT_EQ(user()->getStamina(), user()->getStaminaMax()) << "a day of recovery, not more";
}

TEST_F(ClockTest, StaminaRecovery)
{
    struct Case
    {
        const char* name;
        std::uint32_t stamina;
        std::uint32_t heal;
        std::uint32_t manpuku;
        std::uint32_t manpukuTime;
        std::uint32_t seconds;
        std::uint32_t staminaAfter;
        std::uint32_t healAfter;
        std::uint32_t manpukuAfter;
        std::uint32_t manpukuTimeAfter;
    };
    // First row: 30 s give point 19, 60 s more give point 20, and the last 10 s are dropped
    // because stamina is full, so the timer is back at 60. Fourth row: 40 s use up one manpuku,
    // 150 s the other, and the remaining 10 s are not taken from the timer, which stands at 150
    // again. Fifth row: the point falls due after 10 s and the next interval is 50 s, not 60, as
    // manpuku is left.
    const Case kCases[] = {
        {"two points in 100 s", 18, 30, 0, 0, 100, 20, 60, 0, 0},
        {"part of a point", 18, 30, 0, 0, 20, 18, 10, 0, 0},
        {"full: the heal timer rests, manpuku runs", 20, 30, 2, 100, 60, 20, 30, 2, 40},
        {"manpuku runs out, the rest is not spent", 20, 30, 2, 40, 200, 20, 30, 0, 150},
        {"manpuku speeds up the next point", 10, 10, 1, 150, 10, 11, 50, 1, 140},
        {"no time", 10, 10, 1, 150, 0, 10, 10, 1, 150},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        user()->setStaminaMax(20);
        user()->setStamina(c.stamina);
        user()->setManpuku(c.manpuku);
        timePart()->setHealTime(c.heal);
        timePart()->setManpukuTime(c.manpukuTime);
        rules()->recoverStamina(c.seconds);
        EXPECT_EQ(user()->getStamina(), c.staminaAfter);
        EXPECT_EQ(timePart()->getHealTime(), c.healAfter);
        EXPECT_EQ(user()->getManpuku(), c.manpukuAfter);
        EXPECT_EQ(timePart()->getManpukuTime(), c.manpukuTimeAfter);
    }
}

TEST_F(ClockTest, HealIntervalByManpukuBalloonLevel)
{
    EXPECT_EQ(rules()->getHealInterval(), 60u) << "not full";
    user()->setManpuku(1);
    // The figures match 60 / (1.2 + 0.1 * level) cut to whole seconds: level 0 gives 50, level 2
    // gives 42.8 and so 42, level 10 gives 27.2 and so 27.
    const std::uint32_t kExpected[] = {50, 46, 42, 40, 37, 35, 33, 31, 30, 28, 27};
    for (std::uint32_t level = 0; level <= 10; ++level)
    {
        SCOPED_TRACE(level);
        setBalloon(6, level);
        EXPECT_EQ(rules()->getHealInterval(), kExpected[level]);
    }
}

TEST_F(ClockTest, StaminaFullSeconds)
{
    struct Case
    {
        const char* name;
        std::uint32_t stamina;
        std::uint32_t max;
        std::uint32_t heal;
        std::uint32_t manpuku;
        std::uint32_t manpukuTime;
        std::uint32_t expected;
    };
    // The running heal timer covers the first point, and each further point adds a full interval:
    // 30 + 60 + 60 = 150. In the last row manpuku ends after 60 s, in the middle of the second
    // point; that point keeps the 50 s it began with, and the two after it take 60 s each.
    const Case kCases[] = {
        {"full", 20, 20, 30, 0, 0, 0},
        {"above the maximum", 25, 20, 30, 0, 0, 0},
        {"one point", 19, 20, 30, 0, 0, 30},
        {"three points without manpuku", 17, 20, 30, 0, 0, 150},
        // 300 s of manpuku: the two further points come at 50 s each while it lasts.
        {"three points with manpuku", 17, 20, 30, 2, 150, 130},
        {"manpuku ends on the way", 16, 20, 30, 1, 60, 30 + 50 + 60 + 60},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // setStamina cuts to the maximum, so the row with 25 of 20 needs a higher maximum first.
        // Lowering it afterwards leaves the stamina alone.
        user()->setStaminaMax(std::max(c.max, c.stamina));
        user()->setStamina(c.stamina);
        user()->setStaminaMax(c.max);
        user()->setManpuku(c.manpuku);
        timePart()->setHealTime(c.heal);
        timePart()->setManpukuTime(c.manpukuTime);
        EXPECT_EQ(rules()->getStaminaFullSeconds(), c.expected);
    }
}

TEST_F(ClockTest, OrderWaitsRunDownOnlyForOpenOrders)
{
    const std::vector<COrderData> orders = CDatabase::getOrderDatabase()->getAllData();
    ASSERT_GE(orders.size(), 4u);
    CSavedataOrder* part = CSavedataUtility::getSavedataOrder();
    // States 1 and 2 are the open ones whose wait runs down; 0 is not yet opened and 3 is
    // completed.
    const std::uint32_t kStates[] = {0, 1, 2, 3};
    for (std::size_t i = 0; i < 4; ++i)
    {
        part->setState(orders[i].id, kStates[i]);
        part->setWaitTime(orders[i].id, 1000);
    }
    // Settles the reference time, so that exactly the 400 seconds below are taken off.
    rules()->updateClock(true);
    advance(400);
    rules()->updateClock(true);
    EXPECT_EQ(part->getWaitTime(orders[0].id), 1000u);
    EXPECT_EQ(part->getWaitTime(orders[1].id), 600u);
    EXPECT_EQ(part->getWaitTime(orders[2].id), 600u);
    EXPECT_EQ(part->getWaitTime(orders[3].id), 1000u);
    advance(5000);
    rules()->updateClock(true);
    EXPECT_EQ(part->getWaitTime(orders[1].id), 0u);
}

TEST_F(ClockTest, DailyTargetsFromTheChefsDevelopedDishes)
{
    const std::vector<CFoodData> dishes = ordinaryFoods(2);
    ASSERT_GE(dishes.size(), 3u);

    obtain(dishes[0].id);
    // A target of 7 with 3 sold serves as a mark: two different dishes are needed for new targets,
    // so with one dish it must survive.
    CSavedataShop::Unit::MissionSet old{dishes[0].id, 7, 3};
    shop()->setMissionSet(2, 0, old);
    rules()->setupShopMissions(2);
    EXPECT_EQ(shop()->getMissionSet(2, 0).targetCount, 7u) << "one dish keeps the old targets";

    struct Case
    {
        std::uint32_t rank;
        std::uint32_t rarity;
        std::uint32_t expected;
    };
    const Case kCases[] = {{5, 3, 20}, {9, 1, 30}, {1, 1, 20}, {1, 3, 6}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " rarity " << c.rarity);
        // Exactly two developed dishes of the shop, both of the case's rarity.
        std::vector<std::uint32_t> picked;
        for (const CFoodData& dish : dishes)
        {
            // Takes back the dishes obtained in earlier cases, which would otherwise be possible
            // targets too.
            foods()->findUnit(dish.id)->cookCount = 0;
            if (dish.rarity == c.rarity && picked.size() < 2)
            {
                picked.push_back(dish.id);
            }
        }
        ASSERT_EQ(picked.size(), 2u);
        obtain(picked[0]);
        obtain(picked[1]);
        user()->setRank(c.rank);
        rules()->setupShopMissions(2);
        const CSavedataShop::Unit::MissionSet a = shop()->getMissionSet(2, 0);
        const CSavedataShop::Unit::MissionSet b = shop()->getMissionSet(2, 1);
        // The order of the two targets is left open; they only have to differ and come from the
        // picked pair.
        EXPECT_NE(a.foodId, b.foodId);
        for (const CSavedataShop::Unit::MissionSet& m : {a, b})
        {
            EXPECT_TRUE(m.foodId == picked[0] || m.foodId == picked[1]);
            EXPECT_EQ(m.targetCount, c.expected);
            EXPECT_EQ(m.soldCount, 0u);
        }
        EXPECT_EQ(shop()->getMissionBonus(2), 3u);
        EXPECT_FALSE(shop()->isMissionCleared(2));
    }
}

TEST_F(ClockTest, DailyTasteComesFromObtainedDishes)
{
    rules()->chooseDailyTaste(2);
    // With nothing to choose from, the taste falls back to 1.
    EXPECT_EQ(shop()->getDailyTaste(2), 1u) << "no dish: sweet";
    const CFoodData dish = ordinaryFoods(2).front();
    obtain(dish.id);
    rules()->chooseDailyTaste(2);
    // With a single obtained dish the taste has to be one of that dish's own, whichever is chosen.
    EXPECT_TRUE(dish.hasTaste(static_cast<CFoodData::Taste>(shop()->getDailyTaste(2))));
    EXPECT_EQ(shop()->getUnit(2).dailyCategory, 2u);
}

} // namespace
