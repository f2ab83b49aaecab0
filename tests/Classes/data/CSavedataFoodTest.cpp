/*
 * Checks the per-dish records of the food part: their limits, and the sale and book states worked
 * out from them. Both states depend on other parts as well as the dish's own counts: the sale
 * state on an upgrade level, the book state on the player's rank. Those parts come from the shared
 * CSavedataUtility instance, so a test must set them there before it asks for a state. The special
 * leaf ID serves as the dish in most checks.
 */
#include "data/CSavedataFood.h"

#include "SaveFixture.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kLeaf = CSavedataFood::kWorldTreeLeafId;

using CSavedataFoodTest = SaveDataTest;

TEST_F(CSavedataFoodTest, NewPartHoldsEveryDishAndTheLeaf)
{
    auto food = makePart<CSavedataFood>();
    const std::vector<CFoodData> rows = CDatabase::getFoodDatabase()->getAllData();
    for (const CFoodData& row : rows)
    {
        ASSERT_NE(food->findUnit(row.id), nullptr) << row.id;
    }
    const CSavedataFood::Unit leaf = food->getUnit(kLeaf);
    EXPECT_EQ(leaf.foodId, kLeaf);
    EXPECT_EQ(leaf.getSaleState(), CSavedataFood::Unit::kSaleStateNew);
    EXPECT_TRUE(leaf.isNew);
    EXPECT_EQ(food->getObtainedCount(), 0u);
    JsonObject object;
    food->writeObject(object);
    // Keys are made of a short name and the dish ID, so dish 7 has its stock under stk_7.
    EXPECT_EQ(object.count("stk_7"), 1u);
}

TEST_F(CSavedataFoodTest, CountsStopAtTheirBounds)
{
    auto food = makePart<CSavedataFood>();
    food->addStock(kLeaf, 997);
    // 997 plus 5 would be 1002 and stops at 999; taking 1000 away then stops at 0 instead of
    // wrapping round.
    food->addStock(kLeaf, 5);
    EXPECT_EQ(food->getStock(kLeaf), 999u);
    food->subStock(kLeaf, 1000);
    EXPECT_EQ(food->getStock(kLeaf), 0u);
    food->setSaleCount(kLeaf, 5000);
    EXPECT_EQ(food->getUnit(kLeaf).saleCount, 999u);
    food->addEatCount(kLeaf, 99999999);
    food->addEatCount(kLeaf, 1);
    EXPECT_EQ(food->getEatCount(kLeaf), 99999999u);
    // An ID the part does not hold reads 0 and changes nothing.
    food->addStock(99999, 3);
    EXPECT_EQ(food->getStock(99999), 0u);
}

TEST_F(CSavedataFoodTest, SaleStateMovesAtThirtyAndAtTheRevivalThreshold)
{
    struct Case
    {
        const char* name;
        std::uint32_t revivalLevel;
        std::uint32_t belowThreshold;
    };
    // The revival threshold is 300 times the factor: 300 at level 0, and 270 at level 2 with
    // factor 0.9. Each case holds the last count below it.
    const Case kCases[] = {{"factor 1", 0, 299}, {"factor 0.9", 2, 269}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The upgrade part is shared and addLevel adds to it, so without a new instance levels
        // would carry over from one case to the next.
        CSavedataUtility::destroyInstanceForTest();
        CSavedataUtility::getSavedataUpgrade()->addLevel(4, c.revivalLevel);
        auto food = makePart<CSavedataFood>();
        // 29 is the last count that changes nothing; one more sale makes the dish regular.
        food->setSaleCount(kLeaf, 29);
        EXPECT_FALSE(food->updateSaleState(kLeaf));
        food->addSaleCount(kLeaf, 1);
        EXPECT_TRUE(food->updateSaleState(kLeaf));
        EXPECT_EQ(food->getSaleState(kLeaf), CSavedataFood::Unit::kSaleStateRegular);

        // Cleared so that the check after the revival shows the change of state setting it again.
        food->setNew(kLeaf, false);
        food->setSaleCount(kLeaf, c.belowThreshold);
        EXPECT_FALSE(food->updateSaleState(kLeaf));
        food->addSaleCount(kLeaf, 1);
        EXPECT_TRUE(food->updateSaleState(kLeaf));
        EXPECT_EQ(food->getSaleState(kLeaf), CSavedataFood::Unit::kSaleStateRevival);
        EXPECT_TRUE(food->isNew(kLeaf));
        // A revived dish with 30 sales or more is regular again at the next call.
        EXPECT_TRUE(food->updateSaleState(kLeaf));
        EXPECT_EQ(food->getSaleState(kLeaf), CSavedataFood::Unit::kSaleStateRegular);
    }
}

TEST_F(CSavedataFoodTest, BookStateFollowsCookingHintsAndRank)
{
    auto food = makePart<CSavedataFood>();
    EXPECT_EQ(food->getBookState(kLeaf), CSavedataFood::Unit::kBookStateDevelopable);
    // The states build up: a hint replaces developable, and a first cooking outranks the hint.
    food->setHintOpened(kLeaf, true);
    EXPECT_EQ(food->getBookState(kLeaf), CSavedataFood::Unit::kBookStateHintOpened);
    food->addCookCount(kLeaf, 1);
    EXPECT_EQ(food->getBookState(kLeaf), CSavedataFood::Unit::kBookStateObtained);
    // The leaf counts in the totals but not among the obtained dishes.
    EXPECT_EQ(food->getTotalCookCount(), 1u);
    EXPECT_EQ(food->getObtainedCount(), 0u);
    // The list includes the leaf although the count above leaves it out, so the two can differ by
    // one.
    EXPECT_EQ(food->getObtainedUnits().size(), 1u);

    // Every dish whose unlock rank is above the player's is locked until it has a hint.
    CSavedataUtility::getSavedataUser()->setRank(0);
    for (const CFoodData& row : CDatabase::getFoodDatabase()->getAllData())
    {
        if (row.unlockRank > 0)
        {
            EXPECT_EQ(food->getBookState(row.id), CSavedataFood::Unit::kBookStateLocked) << row.id;
        }
    }
}

} // namespace
