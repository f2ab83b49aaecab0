/*
 * Checks that the log part's counters clamp to 0 and 99999999, and that its written object lists
 * its keys in order.
 */
#include "data/CSavedataLog.h"

#include "SaveFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CSavedataLogTest = SaveDataTest;

TEST_F(CSavedataLogTest, CountersStopAtTheBoundAndAreWrittenInByteOrder)
{
    auto log = makePart<CSavedataLog>();
    log->setLoginDays(99999999);
    log->addLoginDays(1);
    EXPECT_EQ(log->getLoginDays(), 99999999u);
    log->setVideoCount(123456789);
    EXPECT_EQ(log->getVideoCount(), 99999999u);
    log->subPopupCount(5);
    EXPECT_EQ(log->getPopupCount(), 0u);

    JsonObject object;
    log->writeObject(object);
    std::vector<std::string> keys;
    for (const auto& entry : object)
    {
        keys.push_back(entry.first);
    }
    // The vector keeps the iteration order, so a wrong key order fails here just like a missing
    // key.
    EXPECT_EQ(keys, (std::vector<std::string>{"bln", "cfl", "fmk", "lg", "pop", "slg", "video"}));
}

} // namespace
