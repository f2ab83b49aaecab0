/*
 * Checks the rules by which shops sell dishes, on the save data and clock that RulesTest supplies.
 * A typical test puts a dish on a menu, calls one rule through rules(), and reads the effect back
 * from the save. A sold dish leaves the ingredient stock and waits in its slot's uncollected
 * count; it becomes money only when collected. Absences take a second path: startAutoSale()
 * records a start and a finish, advance() moves the clock, and processAutoSale() turns the elapsed
 * time into sales. Tables whose rows need a fresh save call reset() for each row.
 */
#include "RulesFixture.h"
#include "data/CSavedataUtility.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <map>

namespace {

// Adds no state to the fixture: the helpers act only on the save that RulesTest holds, so they can
// be called again after a reset().
class SalesTest : public RulesTest
{
protected:
    // Shop 1 with its first developed dish in slot 0, stock for n dishes.
    CFoodData setUpOneDish(std::uint32_t stock, std::uint32_t visits = 2)
    {
        user()->setRank(1);
        const CFoodData dish = ordinaryFoods(1).front();
        obtain(dish.id);
        stockIngredients(dish, stock);
        place(1, 0, dish.id, visits);
        return dish;
    }

    // Full menus: every shop open, six developed dishes in each, stock for each ingredient.
    void setUpFullMenus(std::uint32_t stock)
    {
        user()->setRank(11);
        user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
        for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
        {
            // Slots 0 to 5 index this list without a bounds check, so the content must hold at
            // least six ordinary dishes for each shop.
            const std::vector<CFoodData> dishes = ordinaryFoods(shopId);
            for (std::size_t slot = 0; slot < 6; ++slot)
            {
                obtain(dishes[slot].id);
                stockIngredients(dishes[slot], stock);
                place(shopId, slot, dishes[slot].id);
            }
        }
    }

    // Every dish sold and not yet collected, over all shops.
    static std::uint32_t uncollected()
    {
        std::uint32_t total = 0;
        for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
        {
            for (const auto& set : shop()->getUnit(shopId).foodSets)
            {
                total += set.uncollected;
            }
        }
        return total;
    }
};

TEST_F(SalesTest, NothingToServeDropsTheVisitorsButCountsThem)
{
    user()->setRank(1);
    std::uint32_t sold = 0;
    // Result 1 means that no dish could be served: sold stays 0, yet all four visitors enter the
    // shop's total.
    EXPECT_EQ(rules()->serveVisitors(1, 4, false, &sold), 1);
    EXPECT_EQ(sold, 0u);
    EXPECT_EQ(shop()->getUnit(1).visitorCount, 4u);
    // The whole list is compared, so exactly one check, with code 14, must have been recorded.
    EXPECT_EQ(checks_, std::vector<std::uint32_t>{14});
}

TEST_F(SalesTest, ASlotSellsWhenItsVisitsRunOut)
{
    struct Case
    {
        const char* name;
        std::uint32_t visits;
        bool fever;
        int result;
    };
    // Result 2 is a sale, 3 a visit without one. One visitor uses up a count of 1 and sells; a
    // loaded count of 0 must sell as well instead of wrapping below zero; a count of 2 needs one
    // more visitor. In fever a count of 5 does not delay the sale.
    const Case kCases[] = {{"one visit left", 1, false, 2},
                           {"none left after loading", 0, false, 2},
                           {"two left", 2, false, 3},
                           {"fever sells every visit", 5, true, 2}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The assertions compare absolute numbers, such as a stock of 9 and a saleCount of 1, so
        // no row may inherit sales from the one before.
        reset();
        setClockSourceForTest([this] { return now_; });
        const CFoodData dish = setUpOneDish(10, c.visits);
        std::uint32_t sold = 0;
        EXPECT_EQ(rules()->serveVisitors(1, 1, c.fever, &sold), c.result);
        EXPECT_EQ(sold, c.result == 2 ? 1u : 0u);
        const CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(1, 0);
        EXPECT_EQ(set.uncollected, sold);
        if (c.result == 2)
        {
            EXPECT_EQ(set.visitCount, 2u) << "the interval of a new dish";
            EXPECT_EQ(stuffs()->getStock(dish.stuffIds.first), 9u);
            EXPECT_EQ(foods()->getUnit(dish.id).saleCount, 1u);
        }
    }
}

TEST_F(SalesTest, SaleStatesAndRevival)
{
    const CFoodData dish = setUpOneDish(100, 1);
    // One short of the limit, so the next sale is the 30th and changes the state.
    foods()->setSaleCount(dish.id, 29);
    rules()->sellDish(1, 0, 1);
    EXPECT_EQ(foods()->getSaleState(dish.id), 2u) << "30 sales make it regular";
    rules()->sellDish(1, 0, 1);
    EXPECT_EQ(foods()->getUnit(dish.id).saleCount, 0u) << "a regular dish sold from the menu starts again";
    // Two sales at 5 points each make 10: starting saleCount again leaves the fever points alone.
    EXPECT_EQ(shop()->getFeverPoint(1), 10u) << "5 fever points per sale";

    // Off the menu, the shop's sales count toward revival.
    place(1, 0, 0);
    struct Case
    {
        std::uint32_t level;
        std::uint32_t threshold;
    };
    // A higher level of balloon 4 lowers the number of shop sales a resting dish needs, from 300
    // at level 0 to 240 at level 4.
    const Case kCases[] = {{0, 300}, {4, 240}, {9, 164}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.level);
        setBalloon(4, c.level);
        // The row before left the dish revived (state 3), so state and count are put back by hand
        // before the next threshold is tried.
        foods()->findUnit(dish.id)->saleState = CSavedataFood::Unit::kSaleStateRegular;
        foods()->setSaleCount(dish.id, 0);
        // At level 0 this adds 299 sales and the dish must stay regular; the single sale added
        // next reaches 300 and revives it, so the threshold itself counts.
        rules()->updateRestingFoods(1, c.threshold - 1);
        EXPECT_EQ(foods()->getSaleState(dish.id), 2u);
        rules()->updateRestingFoods(1, 1);
        EXPECT_EQ(foods()->getSaleState(dish.id), 3u);
        EXPECT_TRUE(foods()->isNew(dish.id));
    }
}

TEST_F(SalesTest, CollectingPaysAndCountsTowardTheTargets)
{
    const CFoodData dish = setUpOneDish(10);
    // The target starts with one dish already counted; collecting three more must bring its
    // soldCount to 4.
    shop()->setMissionSet(1, 1, CSavedataShop::Unit::MissionSet{dish.id, 5, 1});
    EXPECT_EQ(rules()->collectSlotSales(1, 0, 3), 3 * dish.price);
    // The call pays nothing and must leave the totals alone: the sums checked below still hold
    // only the three dishes from slot 0.
    EXPECT_EQ(rules()->collectSlotSales(1, 5, 3), 0u) << "empty slot";
    EXPECT_EQ(user()->getMoney(), 3 * dish.price);
    EXPECT_EQ(shop()->getSalesTotal(1), 3 * dish.price);
    EXPECT_EQ(shop()->getTotalDaySales(), 3 * dish.price);
    EXPECT_EQ(shop()->getCP(1), 3u);
    EXPECT_EQ(shop()->getFriendshipPoint(1), 3u);
    EXPECT_EQ(shop()->getMissionSet(1, 1).soldCount, 4u);
    EXPECT_EQ(foods()->getUnit(dish.id).soldCount, 3u);
}

TEST_F(SalesTest, FeverEggCost)
{
    // The costs fit six eggs reduced in proportion to points out of 2000, rounded down, with a
    // minimum of one: 200 points give 5.4, so 5; 1600 give 1.2, so 1. The rows from 2000 up hold
    // that minimum, where the proportion alone would reach zero or less.
    const std::pair<std::uint32_t, std::uint32_t> kCases[] = {{0, 6},    {200, 5},  {1000, 3}, {1600, 1},
                                                              {2000, 1}, {2400, 1}, {9999, 1}};
    for (const auto& [points, eggs] : kCases)
    {
        SCOPED_TRACE(points);
        shop()->setFeverPoint(3, points);
        EXPECT_EQ(rules()->getFeverEggCost(3), eggs);
    }
}

TEST_F(SalesTest, FeverStartAndEnd)
{
    shop()->setFeverPoint(2, 500);
    rules()->startFever(2);
    EXPECT_TRUE(shop()->isFever(2));
    EXPECT_EQ(shop()->getTotalFeverCount(), 1u);
    rules()->endFever(2);
    EXPECT_FALSE(shop()->isFever(2));
    // Ending the fever uses up the points, so the shop has to earn them again from zero.
    EXPECT_EQ(shop()->getFeverPoint(2), 0u);
    EXPECT_EQ(checks_, std::vector<std::uint32_t>{19});
}

TEST_F(SalesTest, VisitorIntervalAndShopNavigation)
{
    struct Case
    {
        std::uint32_t rank;
        std::uint32_t balloon;
        float interval;
        float base;
    };
    const Case kCases[] = {
        {1, 0, 8.0f, 8.0f}, {6, 0, 20.0f, 20.0f}, {6, 10, 10.0f, 20.0f}, {3, 5, 12.8f, 12.8f / 1.0f}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " balloon " << c.balloon);
        user()->setRank(c.rank);
        setBalloon(1, c.balloon);
        const auto [interval, base] = rules()->getVisitorInterval();
        EXPECT_FLOAT_EQ(base, c.base);
        // Each level of balloon 1 adds a tenth to the visitor rate, which divides the interval: at
        // rank 6 and level 10 it is 20 / (1 + 1.0) = 10 seconds. The base stays at 20, as it
        // depends on the rank alone.
        EXPECT_FLOAT_EQ(interval, c.base / (1.0f + 0.1f * static_cast<float>(c.balloon)));
    }
    // Rank 3 has three open shops, so going on from shop 3 wraps to 1 and going back from shop 1
    // wraps to 3; closed shops are not visited.
    user()->setRank(3);
    EXPECT_EQ(rules()->getNextShopId(2), 3u);
    EXPECT_EQ(rules()->getNextShopId(3), 1u);
    EXPECT_EQ(rules()->getPrevShopId(1), 3u);
    EXPECT_EQ(rules()->getPrevShopId(3), 2u);
}

TEST_F(SalesTest, DepartureDiscount)
{
    struct Case
    {
        std::uint32_t money;
        std::uint32_t level;
        std::uint32_t cost;
    };
    // Each level takes 5% off, rounded down: 333 at level 3 is 333 x 0.85 = 283.05, so 283. Level
    // 25 would take off more than the whole price, and the cost stops at 0.
    const Case kCases[] = {{1000, 0, 1000}, {1000, 2, 900}, {1000, 10, 500}, {333, 3, 283}, {1000, 25, 0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.money << " at level " << c.level);
        setBalloon(3, c.level);
        EXPECT_EQ(CSavedataUtility::applyDepartureDiscount(c.money), c.cost);
    }
}

TEST_F(SalesTest, AutoSaleNeedsTheOpeningTutorialAndSomethingToSell)
{
    setUpOneDish(10);
    // Without the tutorial flag the call must record nothing, even though a dish is ready to sell.
    rules()->startAutoSale();
    EXPECT_EQ(shop()->getAutoSaleStart(), 0u);
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    rules()->startAutoSale();
    EXPECT_EQ(shop()->getAutoSaleStart(), static_cast<std::uint32_t>(now_));
    // 10 dishes, 2 visits each after the first 2, 24 s per visit at rank 1.
    EXPECT_EQ(shop()->getAutoSaleFinish(), static_cast<std::uint32_t>(now_) + 24 * (2 + 9 * 2));
    const std::uint32_t finish = shop()->getAutoSaleFinish();
    // The clock moves on before the second call, so a finish computed afresh would come out later
    // than the recorded one and the comparison would show it.
    advance(10);
    rules()->startAutoSale();
    EXPECT_EQ(shop()->getAutoSaleFinish(), finish) << "a recorded sale stays";
}

TEST_F(SalesTest, OfflineSalesOverAbsences)
{
    struct Case
    {
        const char* name;
        std::int64_t absence;
        std::uint32_t sold;
    };
    // One dish, stock for 10, rank 1: a visitor every 24 s, a sale every 2 visits, so one try
    // (2 visitors) per 48 s, and all 10 after the sell-out time of 480 s.
    const Case kCases[] = {{"half a minute", 30, 0},     {"a minute", 60, 1},        {"two minutes", 120, 2},
                           {"five minutes", 300, 6},     {"sell-out time", 480, 10}, {"a day", 86400, 10},
                           {"a year", 365LL * 86400, 10}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        reset();
        setClockSourceForTest([this] { return now_; });
        const CFoodData dish = setUpOneDish(10);
        user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
        rules()->startAutoSale();
        advance(c.absence);
        // Five minutes hold 300 / 48 = 6 whole tries, so six dishes sell and the stock drops to 4.
        // Start and finish are both cleared afterwards, which keeps one absence from being paid
        // twice.
        rules()->processAutoSale();
        EXPECT_EQ(shop()->getFoodSet(1, 0).uncollected, c.sold);
        EXPECT_EQ(stuffs()->getStock(dish.stuffIds.first), 10 - c.sold);
        EXPECT_EQ(shop()->getAutoSaleStart(), 0u);
        EXPECT_EQ(shop()->getAutoSaleFinish(), 0u);
    }
}

TEST_F(SalesTest, UnboundedOfflineSaleSimulatesAtMostHalfAnHour)
{
    std::uint32_t soldAfter[2] = {};
    const std::int64_t kAbsences[] = {1800, 10 * 3600};
    for (int i = 0; i < 2; ++i)
    {
        reset();
        setClockSourceForTest([this] { return now_; });
        // Both runs need the same seed; otherwise their totals could differ by chance and the
        // comparison would say nothing about the time limit.
        setRandomSeed(7);
        // The stock must stay well above what 1800 seconds can sell: if it ran out within that
        // time, both totals would match whatever the limit.
        setUpFullMenus(200);
        user()->setRank(1);
        // The record is written directly instead of through startAutoSale(), which would compute a
        // finish from the stock.
        shop()->setAutoSaleStart(static_cast<std::uint32_t>(now_));
        shop()->setAutoSaleFinish(CSavedataUtility::kUnboundedAutoSale);
        advance(kAbsences[i]);
        rules()->processAutoSale();
        soldAfter[i] = uncollected();
    }
    // Guards the next check, which would also pass if neither run sold anything.
    EXPECT_GT(soldAfter[0], 0u);
    EXPECT_EQ(soldAfter[0], soldAfter[1]);
}

TEST_F(SalesTest, SaleRecordedInTheFutureSellsNothing)
{
    setUpOneDish(10);
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    rules()->startAutoSale();
    // The clock now stands an hour before the recorded start. The negative absence must count as
    // no time, not as a huge unsigned one.
    advance(-3600);
    rules()->processAutoSale();
    EXPECT_EQ(uncollected(), 0u);
    // The record has to go even though nothing was sold, because startAutoSale() keeps an existing
    // one and could not begin a new sale.
    EXPECT_EQ(shop()->getAutoSaleStart(), 0u);
    EXPECT_EQ(shop()->getAutoSaleFinish(), 0u);
}

// After the sell-out time every shop sells what its stock allows and no more, however long the
// absence; a resting regular dish counts the shop's sales toward revival.
TEST_F(SalesTest, SellOutEmptiesEveryShopWithinTheStock)
{
    setUpFullMenus(20);
    // The menus use dishes 0 to 5, so the seventh is the first one off the menu; shop 1 therefore
    // needs at least seven ordinary dishes.
    const CFoodData resting = ordinaryFoods(1)[6];
    obtain(resting.id);
    foods()->findUnit(resting.id)->saleState = CSavedataFood::Unit::kSaleStateRegular;

    // Taken before the sale, as the stock used is later checked against these amounts.
    std::map<std::uint32_t, std::uint32_t> stockBefore;
    for (const CNeoStuffData& stuff : CDatabase::getNeoStuffDatabase()->getAllData())
    {
        stockBefore[stuff.id] = stuffs()->getStock(stuff.id);
    }
    rules()->startAutoSale();
    advance(30LL * 86400);
    rules()->processAutoSale();
    for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
    {
        SCOPED_TRACE(shopId);
        // A result of -1 means that no slot can serve a dish.
        EXPECT_EQ(shop()->getUnit(shopId).pickServableSlot(), -1);
    }
    // Every dish sold used its ingredients from stock: none was sold from an empty stock.
    std::map<std::uint32_t, std::uint32_t> used;
    for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
    {
        for (const auto& set : shop()->getUnit(shopId).foodSets)
        {
            const CFoodData dish = CDatabase::getFoodDatabase()->getDataWithID(set.foodId);
            for (const std::uint32_t id : {dish.stuffIds.first, dish.stuffIds.second})
            {
                // Uses are summed by ingredient because several dishes may share one. Nothing has
                // been collected yet, so uncollected is each slot's full sales. An id of 0 stands
                // for no ingredient; it adds nothing, and its entry is erased before the checks.
                used[id] += id != 0 ? set.uncollected : 0;
            }
        }
    }
    used.erase(0);
    for (const auto& [id, uses] : used)
    {
        SCOPED_TRACE(testing::Message() << "ingredient " << id);
        EXPECT_LE(uses, stockBefore[id]);
        EXPECT_EQ(stuffs()->getStock(id), stockBefore[id] - uses);
    }
    std::uint32_t soldInShop1 = 0;
    for (const auto& set : shop()->getUnit(1).foodSets)
    {
        soldInShop1 += set.uncollected;
    }
    EXPECT_GT(uncollected(), 0u);
    EXPECT_EQ(foods()->getUnit(resting.id).saleCount, soldInShop1);
}

TEST_F(SalesTest, OutOfFoodUntilADishCanBeMade)
{
    EXPECT_TRUE(rules()->isOutOfFood());
    const CFoodData dish = setUpOneDish(0);
    // A developed dish on the menu is not enough: with a stock of 0 it cannot be made, and one of
    // each ingredient changes the answer.
    EXPECT_TRUE(rules()->isOutOfFood());
    stockIngredients(dish, 1);
    EXPECT_FALSE(rules()->isOutOfFood());
}

TEST_F(SalesTest, PendingValueAndSellOutSecondsOfAShop)
{
    const CFoodData dish = setUpOneDish(4, 1);
    // This is a copy, so the changed count takes effect only through setFoodSet().
    CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(1, 0);
    set.uncollected = 2;
    shop()->setFoodSet(1, 0, set);
    // The value covers the 2 dishes waiting to be collected and the 4 that the stock can still
    // make, hence 6 prices. The sell-out time below counts only those 4, as the other 2 are
    // already sold.
    EXPECT_EQ(rules()->getShopPendingSalesValue(1), dish.price * 6);
    // 24 s per visit x (1 + 3 x 2) visits.
    EXPECT_EQ(rules()->getShopSellOutSeconds(1), 24u * 7);
    EXPECT_EQ(rules()->getMaxSellOutSeconds(), 24u * 7);
}

} // namespace
