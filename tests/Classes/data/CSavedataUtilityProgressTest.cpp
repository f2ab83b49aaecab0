/*
 * Checks the rules that move the game forward: a new game, cooking and eating, shop missions,
 * orders, talks, unlocks, rank progress and auto-saving. Each test brings the save parts into a
 * chosen state, calls the rule and reads the parts again, since most effects show there and not in
 * a return value. Dishes, orders and upgrades come from the game's databases, so expected values
 * are often taken from the data record and not written as numbers.
 */
#include "RulesFixture.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUtility.h"

#include <gtest/gtest.h>

namespace {

using ProgressTest = RulesTest;

TEST_F(ProgressTest, NewGame)
{
    rules()->setupNewGame();
    for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
    {
        SCOPED_TRACE(shopId);
        // Three of the six slots are open at the start, which
        // NextLockedSlotAfterTheOpeningTutorial builds on.
        EXPECT_EQ(shop()->getUnit(shopId).getOpenSlotCount(), 3u);
        EXPECT_EQ(shop()->getCP(shopId), 100u);
    }
    EXPECT_EQ(stuffs()->getStock(1), 5u);
    // The starting stock also counts towards the total ever obtained.
    EXPECT_EQ(stuffs()->getObtainedTotal(1), 5u);
    EXPECT_TRUE(stuffs()->findUnit(1)->isNew);
    EXPECT_TRUE(CSavedataUtility::getSavedataTalk()->isEnabled(200));
    EXPECT_EQ(user()->getRank(), 1u);
    EXPECT_EQ(user()->getNotifiedRank(), 1u);
    EXPECT_TRUE(user()->isInitialized());
    EXPECT_TRUE(user()->isStaminaUpdated());
    // The whole list is compared, so a second entry would fail as well.
    EXPECT_EQ(checks_, std::vector<std::uint32_t>{9});
}

TEST_F(ProgressTest, TheThirdDishOfAChefBringsTheFirstTargets)
{
    user()->setRank(1);
    const std::vector<CFoodData> dishes = ordinaryFoods(1);
    for (int i = 0; i < 3; ++i)
    {
        // Stocks just enough for one cooking, so that a stock of 0 afterwards shows the
        // ingredients were used.
        stockIngredients(dishes[i], 1);
        rules()->cookFood(dishes[i].id, 1);
        EXPECT_TRUE(foods()->isObtained(dishes[i].id));
        EXPECT_EQ(stuffs()->getStock(dishes[i].stuffIds.first), 0u);
        const std::uint32_t target = shop()->getMissionSet(1, 0).foodId;
        if (i < 2)
        {
            EXPECT_EQ(target, 0u) << "dish " << i + 1;
        }
        else
        {
            // The third dish triggers the choice but is not accepted as a target itself; the
            // target has to be one of the two developed before it.
            EXPECT_TRUE(target == dishes[0].id || target == dishes[1].id);
        }
    }
    EXPECT_EQ(foods()->getUnit(dishes[0].id).cookTime, static_cast<std::uint32_t>(now_));
    EXPECT_EQ(checks_.size(), 9u);
}

TEST_F(ProgressTest, ARainbowDishGoesToStock)
{
    const CFoodData rainbow = CDatabase::getFoodDatabase()->getRainbowFoodData(2);
    ASSERT_TRUE(rainbow.isRainbow());
    // No ingredients are stocked here. A rainbow dish is kept in stock until eaten and does not
    // count as a developed dish.
    rules()->cookFood(rainbow.id, 2);
    EXPECT_EQ(foods()->getStock(rainbow.id), 2u);
    EXPECT_EQ(rules()->getDevelopedFoodCount(2), 0u);
    rules()->eatFood(rainbow.id, 1);
    EXPECT_EQ(foods()->getStock(rainbow.id), 1u);
}

TEST_F(ProgressTest, EatingFillsAndGrantsTheBonusOnce)
{
    const CFoodData dish = ordinaryFoods(1).front();
    ASSERT_GE(dish.quota, 1u);
    user()->setStamina(5);
    std::uint32_t bonuses = 0;
    // Goes three meals past the quota to show that the bonus is not granted again.
    for (std::uint32_t i = 0; i < dish.quota + 3; ++i)
    {
        bonuses += rules()->eatFood(dish.id, 1) ? 1 : 0;
    }
    EXPECT_EQ(bonuses, 1u);
    EXPECT_EQ(user()->getStaminaMax(), 20 + dish.bonusValue);
    // The bonus raises the current stamina along with the maximum, so 5 grows by the same amount
    // as 20.
    EXPECT_EQ(user()->getStamina(), 5 + dish.bonusValue);
    // The timer does not add up over the meals; it stands at one full period of 150 seconds.
    EXPECT_EQ(timePart()->getManpukuTime(), 150u);
}

TEST_F(ProgressTest, ManpukuIsCappedAt12)
{
    const CFoodData dish = ordinaryFoods(1).front();
    // With at least 1 per dish, two dishes on top of 10 are sure to reach the cap of 12.
    ASSERT_GE(dish.mp, 1u);
    struct Case
    {
        std::uint32_t before;
        std::uint32_t count;
        std::uint32_t after;
    };
    // The last row eats 100000 at once, to show that a large product is capped too.
    const Case kCases[] = {{0, 1, dish.mp}, {10, 2, 12}, {12, 1, 12}, {0, 100000, 12}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.count);
        user()->setManpuku(c.before);
        rules()->eatFood(dish.id, c.count);
        EXPECT_EQ(user()->getManpuku(), c.after);
    }
}

TEST_F(ProgressTest, ShopMissionReward)
{
    shop()->setMissionBonus(4, 3);
    user()->setEgg(1);
    // The return value is the bonus paid out: 1 egg + 3 = 4.
    EXPECT_EQ(rules()->completeShopMission(4), 3u);
    EXPECT_EQ(user()->getEgg(), 4u);
    EXPECT_TRUE(shop()->isMissionCleared(4));
    EXPECT_EQ(shop()->getTotalMissionCount(), 1u);
}

TEST_F(ProgressTest, OrdersOpenAlongTheirChains)
{
    // An order goes from state 0, closed, to 1 when opened, 2 when started and 3 when completed.
    // openOrders opens an order without a predecessor, or one whose predecessor is completed.
    CSavedataOrder* orders = CSavedataUtility::getSavedataOrder();
    const COrderData first = CDatabase::getOrderDatabase()->getDataWithID(1);
    const COrderData second = CDatabase::getOrderDatabase()->getDataWithPrecedingOrder(1).front();
    const COrderData third = CDatabase::getOrderDatabase()->getDataWithPrecedingOrder(second.id).front();
    ASSERT_EQ(first.precedingOrderId, 0u);

    rules()->openOrders();
    EXPECT_EQ(orders->getState(first.id), 1u);
    EXPECT_EQ(orders->getWaitTime(first.id), 3600u);
    // The predecessor is merely open at this point, which is not enough.
    EXPECT_EQ(orders->getState(second.id), 0u) << "follows an opened order";

    rules()->startOrder(first.id);
    EXPECT_EQ(orders->getState(first.id), 2u);
    rules()->completeOrder(first.id);
    EXPECT_EQ(orders->getState(first.id), 3u);
    EXPECT_FALSE(orders->isNew(first.id));
    rules()->openOrders();
    EXPECT_EQ(orders->getState(second.id), 1u);
    EXPECT_EQ(orders->getWaitTime(second.id), 3600u);
    // One pass opens one link of the chain: the second order is now open but not completed, so the
    // third stays closed.
    EXPECT_EQ(orders->getState(third.id), 0u);
}

TEST_F(ProgressTest, TalksAndMissions)
{
    // After the welcome talk, the three talks that follow it (and only they) can be enabled.
    EXPECT_FALSE(rules()->enableRandomTalk(1));
    CSavedataUtility::getSavedataTalk()->setPlayed(200, true);
    EXPECT_FALSE(rules()->hasNewTalk(1));
    std::uint32_t enabled = 0;
    // Each call enables one talk and returns false when none is left. The assertion inside ends
    // the test if the calls never stop succeeding.
    while (rules()->enableRandomTalk(1))
    {
        ASSERT_LE(++enabled, 3u);
    }
    EXPECT_EQ(enabled, 3u);
    for (const std::uint32_t id : {201u, 202u, 203u})
    {
        EXPECT_TRUE(CSavedataUtility::getSavedataTalk()->isEnabled(id)) << id;
    }
    // A talk is new while it is enabled but not yet played.
    EXPECT_TRUE(rules()->hasNewTalk(1));
    EXPECT_FALSE(rules()->hasNewTalk(2));

    // Without this flag the test would pass untested if the database had no matching mission.
    bool checked = false;
    for (const CMissionData& mission : CDatabase::getMissionDatabase()->getAllData())
    {
        if (mission.type != CMissionData::kTypeDevelop || mission.characterId != 1)
        {
            continue;
        }
        // A mission that asks for 0 dishes is achieved from the start; others must wait for the
        // dishes obtained below.
        EXPECT_EQ(rules()->isMissionAchieved(mission.id), mission.value == 0);
        for (const CFoodData& dish : ordinaryFoods(1))
        {
            obtain(dish.id);
        }
        EXPECT_TRUE(rules()->isMissionAchieved(mission.id));
        EXPECT_TRUE(rules()->hasAchievedMission());
        checked = true;
        break;
    }
    EXPECT_TRUE(checked);
}

TEST_F(ProgressTest, UnlocksByRankAndStory)
{
    struct Case
    {
        std::uint32_t rank;
        bool quest;
        bool autoSet;
        bool upgrade;
        std::uint32_t openShops;
        bool finalEvent;
    };
    // Quests and upgrades open at rank 2 and auto-set at rank 3. The number of open shops equals
    // the rank in the first three rows and is 6 at rank 11.
    const Case kCases[] = {{1, false, false, false, 1, false},
                           {2, true, false, true, 2, false},
                           {3, true, true, true, 3, false},
                           {11, true, true, true, 6, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.rank);
        user()->setRank(c.rank);
        EXPECT_EQ(rules()->isQuestUnlocked(), c.quest);
        EXPECT_EQ(rules()->isAutoSetUnlocked(), c.autoSet);
        EXPECT_EQ(rules()->isUpgradeUnlocked(), c.upgrade);
        EXPECT_EQ(rules()->getOpenShopCount(), c.openShops);
        EXPECT_EQ(rules()->isFinalEventPending(), c.finalEvent);
    }
    CSavedataStory* stories = CSavedataUtility::getSavedataStory();
    // Back at rank 1, so what opens from here on comes from the stories: 2 unlocks quests, 25
    // makes the final event pending and 38 ends it.
    user()->setRank(1);
    stories->setPlayed(2, true);
    EXPECT_TRUE(rules()->isQuestUnlocked());
    stories->setPlayed(25, true);
    EXPECT_TRUE(rules()->isFinalEventPending());
    stories->setPlayed(38, true);
    EXPECT_FALSE(rules()->isFinalEventPending());
}

TEST_F(ProgressTest, NextLockedSlotAfterTheOpeningTutorial)
{
    rules()->setupNewGame();
    // Slots count from 0, so with three open the next locked one is 3. It is not reported before
    // the opening tutorial has ended.
    EXPECT_FALSE(rules()->isNextLockedSlot(1, 3));
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    EXPECT_TRUE(rules()->isNextLockedSlot(1, 3));
    EXPECT_FALSE(rules()->isNextLockedSlot(1, 4));
    // Opens slots 3 to 5, after which index 6 lies past the last slot and must not be reported.
    for (std::size_t slot = 3; slot < 6; ++slot)
    {
        place(1, slot, 0);
    }
    EXPECT_FALSE(rules()->isNextLockedSlot(1, 6)) << "all six open";
}

TEST_F(ProgressTest, RankProgress)
{
    struct Case
    {
        std::uint32_t rank;
        std::uint32_t sales;
        float progress;
    };
    // Targets: rank 1 2000, rank 2 20000, rank 11 5000000.
    const Case kCases[] = {{0, 0, 0.0f},     {0, 500, 0.0f},      {1, 1000, 0.5f},
                           {2, 11000, 0.5f}, {11, 4500000, 0.5f}, {12, 9000000, 0.0f}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " sales " << c.sales);
        // addSalesTotal adds to what is there, so sales of an earlier case would distort this one.
        reset();
        setClockSourceForTest([this] { return now_; });
        user()->setRank(c.rank);
        shop()->addSalesTotal(1, c.sales);
        EXPECT_FLOAT_EQ(rules()->getRankProgress(), c.progress);
    }
}

TEST_F(ProgressTest, FiguresOfChefsDungeonsAndBalloons)
{
    const std::vector<CFoodData> dishes = ordinaryFoods(3);
    obtain(dishes[0].id);
    EXPECT_FLOAT_EQ(rules()->getFoodCompletionRate(3), 1.0f / static_cast<float>(dishes.size()));
    EXPECT_EQ(rules()->getChefEatCount(3), 0u);
    rules()->eatFood(dishes[0].id, 2);
    // Counts servings, not calls: one call with 2 gives 2. Obtaining the dish alone counted
    // nothing.
    EXPECT_EQ(rules()->getChefEatCount(3), 2u);

    for (const CDungeonData& dungeon : CDatabase::getDungeonDatabase()->getAllData())
    {
        SCOPED_TRACE(dungeon.id);
        EXPECT_EQ(rules()->getDungeonFoodCategory(dungeon.id), dungeon.kind);
    }

    const CUpgradeData visitors = CDatabase::getUpgradeDatabase()->getDataWithID(1);
    // The current level is the index of the price for the next one: level 0 pays costs[0], level 4
    // pays costs[4]. At the highest level there is nothing to buy and the cost is 0.
    EXPECT_EQ(rules()->getUpgradeCost(1), visitors.costs[0]);
    setBalloon(1, 4);
    EXPECT_EQ(rules()->getUpgradeCost(1), visitors.costs[4]);
    setBalloon(1, visitors.maxLevel);
    EXPECT_EQ(rules()->getUpgradeCost(1), 0u);
}

TEST_F(ProgressTest, AutoSaveOnlyAfterTheOpeningTutorial)
{
    ASSERT_TRUE(rules()->load());
    // Changes the user part, so that there is something to save.
    user()->setMoney(10);
    // Returns true although nothing is written, so skipping the save before the tutorial's end is
    // not reported as a failure.
    EXPECT_TRUE(rules()->autoSave());
    EXPECT_FALSE(fileExists("user.dat"));
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    EXPECT_TRUE(rules()->autoSave());
    EXPECT_TRUE(fileExists("user.dat"));
}

} // namespace
