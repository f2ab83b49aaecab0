// The parts that keep one record per row of a master table: ingredients, upgrades, orders,
// stories, talks, missions and achievements.
#include "SaveFixture.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUpgrade.h"

#include <gtest/gtest.h>

namespace {

using CSavedataRecordPartsTest = SaveDataTest;

// An empty table gives 0 instead of reading the front of an empty vector, which would be undefined
// behaviour.
template <typename Table> std::uint32_t firstId(const Table* table)
{
    const auto rows = table->getAllData();
    return rows.empty() ? 0 : rows.front().id;
}

TEST_F(CSavedataRecordPartsTest, EveryTableRowHasARecord)
{
    auto stuff = makePart<CSavedataNeoStuff>();
    auto upgrade = makePart<CSavedataUpgrade>();
    auto order = makePart<CSavedataOrder>();
    auto story = makePart<CSavedataStory>();
    auto talk = makePart<CSavedataTalk>();
    auto mission = makePart<CSavedataMission>();
    auto achievement = makePart<CSavedataAchievement>();
    // Records are counted through the keys a part writes, so the expected number is keys per
    // record times table rows. Ingredients write three keys each: 60 rows give 180 keys.
    const auto countKeys = [](const CSavedataBase& part) {
        JsonObject object;
        part.writeObject(object);
        return object.size();
    };
    EXPECT_EQ(countKeys(*stuff), 3u * CDatabase::getNeoStuffDatabase()->getDataCount());
    // Upgrades do not follow a table's row count here: the part writes six keys, lv_1 to lv_6, and
    // each starts at 0.
    EXPECT_EQ(countKeys(*upgrade), 6u);
    EXPECT_EQ(countKeys(*order), 3u * CDatabase::getOrderDatabase()->getDataCount());
    EXPECT_EQ(countKeys(*story), 2u * CDatabase::getStoryDatabase()->getDataCount());
    EXPECT_EQ(countKeys(*talk), 2u * CDatabase::getTalkDatabase()->getDataCount());
    EXPECT_EQ(countKeys(*mission), CDatabase::getMissionDatabase()->getDataCount());
    EXPECT_EQ(achievement->getUnitCount(), CDatabase::getAchievementDatabase()->getDataCount());
    EXPECT_EQ(stuff->getObtainedCount(), 0u);
    // In a new part every order is locked, so the list for that state is as long as the table.
    EXPECT_EQ(order->getUnitsByState(CSavedataOrder::Unit::kStateLocked).size(),
              CDatabase::getOrderDatabase()->getDataCount());
    for (const CSavedataOrder::Unit& unit : order->getUnitsByState(0))
    {
        EXPECT_TRUE(unit.isNew);
    }
    JsonObject upgrades;
    upgrade->writeObject(upgrades);
    for (std::uint32_t kind = 1; kind <= 6; ++kind)
    {
        EXPECT_EQ(upgrades.at("lv_" + std::to_string(kind)), 0.0);
    }
}

TEST_F(CSavedataRecordPartsTest, ShippedTablesGiveTheRecordCounts)
{
    // Dividing the key count by the keys per record gives the number of records, for example 422 /
    // 2 = 211 talks. These figures are fixed, so adding or removing a table row means changing
    // them too.
    const auto recordsOf = [](const CSavedataBase& part, std::size_t keysPerRecord) {
        JsonObject object;
        part.writeObject(object);
        return object.size() / keysPerRecord;
    };
    // The part made inside the call lives until the end of the full expression, so the reference
    // passed to the lambda stays valid while it is read.
    EXPECT_EQ(recordsOf(*makePart<CSavedataStory>(), 2), 38u);
    EXPECT_EQ(recordsOf(*makePart<CSavedataTalk>(), 2), 211u);
    EXPECT_EQ(recordsOf(*makePart<CSavedataMission>(), 1), 114u);
    EXPECT_EQ(makePart<CSavedataAchievement>()->getUnitCount(), 101u);
    EXPECT_EQ(recordsOf(*makePart<CSavedataNeoStuff>(), 3), 60u);
    EXPECT_EQ(recordsOf(*makePart<CSavedataOrder>(), 3), 17u);
}

TEST_F(CSavedataRecordPartsTest, IngredientStockIsBoundedButTheTotalIsNot)
{
    auto stuff = makePart<CSavedataNeoStuff>();
    const std::uint32_t id = firstId(CDatabase::getNeoStuffDatabase());
    // The other checks mean nothing without a record for this id, so the test stops here if there
    // is none.
    ASSERT_NE(stuff->findUnit(id), nullptr);
    stuff->addStock(id, 995);
    // Both counters receive 995 + 10 = 1005. The stock stops at 999, while the obtained total
    // keeps 1005.
    stuff->addStock(id, 10);
    stuff->addObtainedTotal(id, 995);
    stuff->addObtainedTotal(id, 10);
    EXPECT_EQ(stuff->getStock(id), 999u);
    EXPECT_EQ(stuff->getObtainedTotal(id), 1005u);
    EXPECT_TRUE(stuff->isObtained(id));
    EXPECT_EQ(stuff->getObtainedCount(), 1u);
    // Taking 5000 from a stock of 999 must end at 0; a plain unsigned subtraction would wrap to a
    // huge number.
    stuff->subStock(id, 5000);
    EXPECT_EQ(stuff->getStock(id), 0u);
}

TEST_F(CSavedataRecordPartsTest, OrderWaitNeverGoesBelowZero)
{
    auto order = makePart<CSavedataOrder>();
    const std::uint32_t id = firstId(CDatabase::getOrderDatabase());
    order->setWaitTime(id, 3600);
    // 3600 - 5000 would wrap in unsigned arithmetic, so the wait has to be cut off at 0.
    order->subWaitTime(id, 5000);
    EXPECT_EQ(order->getWaitTime(id), 0u);
    order->setState(id, CSavedataOrder::Unit::kStateCompleted);
    EXPECT_TRUE(order->isOpened(id));
    EXPECT_TRUE(order->isCompleted(id));
    // One completed order is missing from the unfinished list. Adding 1 on this side avoids
    // subtracting from an unsigned row count.
    EXPECT_EQ(order->getUnfinishedUnits().size() + 1, CDatabase::getOrderDatabase()->getDataCount());
}

TEST_F(CSavedataRecordPartsTest, ClearedAndPlayedRecordsLeaveTheirLists)
{
    auto achievement = makePart<CSavedataAchievement>();
    const std::uint32_t achievementId = firstId(CDatabase::getAchievementDatabase());
    achievement->setCleared(achievementId, true);
    EXPECT_EQ(achievement->getClearedCount(), 1u);
    EXPECT_EQ(achievement->getClearedUnits().front().id, achievementId);
    // The cleared record must leave this list as well as enter the other one, so each remaining id
    // is compared with it.
    for (const CSavedataAchievement::Unit& unit : achievement->getUnclearedUnits())
    {
        EXPECT_NE(unit.id, achievementId);
    }

    auto talk = makePart<CSavedataTalk>();
    const std::uint32_t talkId = firstId(CDatabase::getTalkDatabase());
    talk->setEnabled(talkId, true);
    // Only the talk just enabled is listed, although all the others are unplayed too: a talk has
    // to be enabled before it counts as waiting. Playing it then empties the list.
    EXPECT_EQ(talk->getUnplayedUnits().size(), 1u);
    talk->setPlayed(talkId, true);
    EXPECT_TRUE(talk->getUnplayedUnits().empty());

    auto mission = makePart<CSavedataMission>();
    mission->setCleared(firstId(CDatabase::getMissionDatabase()), true);
    EXPECT_EQ(mission->getClearedCount(), 1u);
    EXPECT_EQ(mission->getUnclearedUnits().size() + 1, CDatabase::getMissionDatabase()->getDataCount());
}

TEST_F(CSavedataRecordPartsTest, LoadIgnoresUnknownIdsAndKeepsMissingOnes)
{
    auto story = makePart<CSavedataStory>();
    const std::uint32_t id = firstId(CDatabase::getStoryDatabase());
    JsonObject object;
    // The object holds a played flag for an id without a table row and a skippable flag for a real
    // one. The real id has no played flag, so its value must stay at the default, false.
    CSavedataBase::putBoolAt(object, true, "ply", 99999);
    CSavedataBase::putBoolAt(object, true, "skp", id);
    story->readObject(object);
    // Loading must not create a record for an id the table lacks, and asking about such an id
    // answers false.
    EXPECT_EQ(story->findUnit(99999), nullptr);
    EXPECT_FALSE(story->isPlayed(99999));
    EXPECT_TRUE(story->isSkippable(id));
    EXPECT_FALSE(story->isPlayed(id));
}

} // namespace
