/*
 * Tests the part that holds the six shops: their defaults, the keys they write, the bounds of
 * their counters, their food slots and their sales targets. Most tests change a shop through the
 * part's setters by shop id, then read it back through getters or a unit. One saves the part and
 * loads it into a second one, to tell stored values from values that live only in memory.
 */
#include "data/CSavedataShop.h"

#include "SaveFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CSavedataShopTest = SaveDataTest;

TEST_F(CSavedataShopTest, NewPartHoldsSixShopsOfFiftyKeysEach)
{
    auto shop = makePart<CSavedataShop>();
    for (std::uint32_t id = 1; id <= 6; ++id)
    {
        SCOPED_TRACE(id);
        const CSavedataShop::Unit unit = shop->getUnit(id);
        EXPECT_EQ(unit.shopId, id);
        EXPECT_EQ(unit.friendship, 1u);
        EXPECT_EQ(unit.fstm, 10u);
        EXPECT_EQ(unit.getOpenSlotCount(), 0u);
        EXPECT_TRUE(unit.getFoodIds().empty());
        EXPECT_FALSE(unit.isMissionOpen());
    }
    // Shop ids run from 1 to 6, so 0 and 7 are the nearest ids outside the range.
    EXPECT_EQ(shop->findUnit(0), nullptr);
    EXPECT_EQ(shop->findUnit(7), nullptr);
    JsonObject object;
    shop->writeObject(object);
    // Six shops with 50 keys each and two further keys make 302. In mfd_0_1 the 0 is an index, as
    // no shop has id 0, so the shop id comes last.
    EXPECT_EQ(object.size(), 6u * 50u + 2u);
    EXPECT_EQ(object.count("fid_2_5"), 1u);
    EXPECT_EQ(object.count("mfd_0_1"), 1u);
    EXPECT_EQ(object.count("fvti_6"), 1u);
}

TEST_F(CSavedataShopTest, PointsAndFriendshipStopAtTheirBounds)
{
    auto shop = makePart<CSavedataShop>();
    shop->addCP(1, 9990);
    // 9990 + 20 = 10010 is cut to 9999.
    shop->addCP(1, 20);
    EXPECT_EQ(shop->getCP(1), 9999u);
    shop->subCP(2, 50);
    EXPECT_EQ(shop->getCP(2), 0u);
    shop->addFriendship(2, 7);
    // Friendship starts at 1, so adding 7 gives 8 and adding 5 more would give 13, which stops at
    // 10.
    shop->addFriendship(2, 5);
    EXPECT_EQ(shop->getFriendship(2), 10u);
    shop->setFriendshipPoint(3, 10000);
    EXPECT_EQ(shop->getFriendshipPoint(3), 9999u);
    shop->addFriendshipPoint(4, 10000);
    EXPECT_EQ(shop->getFriendshipPoint(4), 9999u);
    // A shop the part does not hold changes nothing.
    shop->addCP(9, 5);
    EXPECT_EQ(shop->getCP(9), 0u);
    shop->addSalesTotal(1, 100);
    shop->addSalesTotal(6, 23);
    EXPECT_EQ(shop->getTotalSales(), 123u);
}

TEST_F(CSavedataShopTest, BonusWaitCountIsNeverStored)
{
    auto shop = makePart<CSavedataShop>();
    shop->setBonusWaitCount(2, 5);
    // The quest count is a stored value changed beside the wait count. Finding it after the load
    // shows that the save did reach the second part.
    shop->addQuestCount(2, 1);
    ASSERT_TRUE(shop->save(false));
    auto loaded = makePart<CSavedataShop>();
    ASSERT_TRUE(loaded->load());
    EXPECT_EQ(loaded->getBonusWaitCount(2), 0u);
    EXPECT_EQ(loaded->getQuestCount(2), 1u);
    // A load does not change it either.
    ASSERT_TRUE(shop->load());
    EXPECT_EQ(shop->getBonusWaitCount(2), 5u);
}

TEST_F(CSavedataShopTest, ClosedSlotsHoldFoodThatIsNotPlaced)
{
    auto shop = makePart<CSavedataShop>();
    CSavedataShop::Unit::FoodSet closed;
    closed.foodId = 101;
    shop->setFoodSet(1, 2, closed);
    CSavedataShop::Unit::FoodSet open;
    open.foodId = 102;
    open.opened = true;
    shop->setFoodSet(1, 4, open);
    EXPECT_FALSE(shop->isFoodPlaced(1, 101));
    EXPECT_TRUE(shop->isFoodPlaced(1, 102));
    // The list names the food in closed slots too, while isFoodPlaced counts a slot only when it
    // is open.
    EXPECT_EQ(shop->getPlacedFoodIds(1), (std::vector<std::uint32_t>{101, 102}));
    // Nothing obtained, nothing cookable.
    EXPECT_EQ(shop->getUnit(1).pickServableSlot(), -1);
    EXPECT_TRUE(shop->getUnit(1).isSoldOut());

    // Indexes past the slots and targets read empty records and set nothing.
    shop->setFoodSet(1, 6, open);
    EXPECT_EQ(shop->getFoodSet(1, 6).foodId, 0u);
    CSavedataShop::Unit::MissionSet target;
    target.foodId = 5;
    // A shop has two targets, indexes 0 and 1, so 2 is the first index that must be refused.
    shop->setMissionSet(1, 2, target);
    EXPECT_EQ(shop->getMissionSet(1, 2).foodId, 0u);
}

TEST_F(CSavedataShopTest, TargetsAreAchievedWhenBothAreSold)
{
    auto shop = makePart<CSavedataShop>();
    CSavedataShop::Unit::MissionSet first{101, 3, 3};
    // The second target needs 2 sold and has 1, so the pair is not yet achieved although the first
    // stands at 3 of 3.
    CSavedataShop::Unit::MissionSet second{102, 2, 1};
    shop->setMissionSet(5, 0, first);
    shop->setMissionSet(5, 1, second);
    EXPECT_TRUE(shop->getUnit(5).isMissionOpen());
    EXPECT_FALSE(shop->getUnit(5).isMissionAchieved());
    second.soldCount = 2;
    shop->setMissionSet(5, 1, second);
    EXPECT_TRUE(shop->getUnit(5).isMissionAchieved());
    shop->setMissionCleared(5, true);
    // Clearing closes the mission even though both targets are still set.
    EXPECT_FALSE(shop->getUnit(5).isMissionOpen());
}

} // namespace
