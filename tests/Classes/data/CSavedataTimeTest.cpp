/*
 * Checks the save part for time values: what a new part takes from the clock, what a loaded file
 * replaces, and where its timers stop.
 */
#include "data/CSavedataTime.h"

#include "SaveFixture.h"

#include <gtest/gtest.h>

namespace {

using CSavedataTimeTest = SaveDataTest;

TEST_F(CSavedataTimeTest, NewPartStartsAtTheClockAndLoadReplacesIt)
{
    auto time = makePart<CSavedataTime>();
    EXPECT_EQ(time->getUpdateTime(), static_cast<std::uint32_t>(kNow));
    EXPECT_EQ(time->getStartDay(), getDayIndex());
    EXPECT_EQ(time->getHealTime(), 60u);
    EXPECT_EQ(time->getPlayDay(), 0u);

    // The file holds no heal timer, so the 60 seconds must still stand after the load.
    writeFile("time.dat", encode(R"({"stt":100,"upd":5,"ply":3})"));
    ASSERT_TRUE(time->load());
    EXPECT_EQ(time->getStartDay(), 100u);
    EXPECT_EQ(time->getUpdateTime(), 5u);
    EXPECT_EQ(time->getPlayDay(), 3u);
    EXPECT_EQ(time->getHealTime(), 60u);
}

TEST_F(CSavedataTimeTest, TimersAndCountdownsStopAtTheirBounds)
{
    auto time = makePart<CSavedataTime>();
    time->setHealTime(5000);
    EXPECT_EQ(time->getHealTime(), 3600u);
    time->addManpukuTime(4000);
    EXPECT_EQ(time->getManpukuTime(), 3600u);
    time->setRollbackTime(172800);
    // 172800 - 200000 would wrap in unsigned arithmetic; the countdown has to end at 0 instead.
    time->subRollbackTime(200000);
    EXPECT_EQ(time->getRollbackTime(), 0u);
    time->addTwrivTime(200000);
    EXPECT_EQ(time->getTwrivTime(), 172800u);
    // A clock reading needs the full 32-bit range, so unlike the timers it is not cut.
    time->setUpdateTime(0xFFFFFFFFu);
    EXPECT_EQ(time->getUpdateTime(), 0xFFFFFFFFu);
}

} // namespace
