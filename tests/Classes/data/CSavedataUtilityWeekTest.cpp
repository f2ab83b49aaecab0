/*
 * Plays seven days against the real content and checks after each hour and each night that the
 * save still adds up. playHour() runs the player's steps in a fixed order, and only sell() moves
 * the clock in it; the nights go through the auto sale instead. The steps share the save, the
 * fixture's clock and random source, and three running totals that the test compares with the save
 * at the end. checkBounds() rebuilds the ingredient use from the dish counters, so a dish made
 * without stock shows up in the hour it happens.
 */
#include "RulesFixture.h"
#include "data/CSavedataUtility.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A week of play from a new game on the real content, against the fake clock: a player who is
// awake from 8:00 to 22:00, goes on a quest whenever stamina allows, develops every dish it can,
// keeps the menus full, collects the sales every hour, eats now and then, and leaves the market
// selling on its own overnight.
class WeekTest : public RulesTest
{
protected:
    void playHour()
    {
        rules()->updateClock(true);
        quest();
        develop();
        fillMenus();
        // Selling comes before collect(), which turns the dishes into money, and rankUp() follows
        // because ranks depend on the collected total. checkBounds() runs last to see the result
        // of every step.
        sell(3600);
        collect();
        eat();
        rankUp();
        completeTargets();
        checkBounds();
    }

    void quest()
    {
        // At rank 1 the player goes even while quests are locked; from rank 2 on they must be
        // unlocked.
        if (!rules()->isQuestUnlocked() && user()->getRank() > 1)
        {
            return;
        }
        if (user()->getStamina() < 5)
        {
            return;
        }
        user()->subStamina(5);
        // The remainder keeps the shop id between 1 and the number of open shops: with one shop
        // open it is always 1. That number must not be 0 here or in sell(), which divides by it.
        shop()->addQuestCount(1 + static_cast<std::uint32_t>(randomInt(0, 5)) % rules()->getOpenShopCount(), 1);
        for (std::uint32_t shopId = 1; shopId <= rules()->getOpenShopCount(); ++shopId)
        {
            for (const CFoodData& dish : ordinaryFoods(shopId))
            {
                // Rank decides which dishes can drop ingredients, and a random draw skips some of
                // the rest. An ingredient shared by two dishes can be added twice in one quest.
                if (dish.unlockRank > user()->getRank() || randomInt(0, 3) != 0)
                {
                    continue;
                }
                for (const std::uint32_t id : {dish.stuffIds.first, dish.stuffIds.second})
                {
                    if (id != 0)
                    {
                        rules()->addNeoStuff(id, 3);
                    }
                }
            }
        }
    }

    void develop()
    {
        for (std::uint32_t shopId = 1; shopId <= rules()->getOpenShopCount(); ++shopId)
        {
            for (const CFoodData& dish : ordinaryFoods(shopId))
            {
                if (foods()->getBookState(dish.id) != CSavedataFood::Unit::kBookStateDevelopable)
                {
                    continue;
                }
                // Id 0 means that the dish has no such ingredient and must not block it. Cooking
                // uses up one of each, so both are checked first.
                const bool inStock = (dish.stuffIds.first == 0 || stuffs()->getStock(dish.stuffIds.first) > 0) &&
                                     (dish.stuffIds.second == 0 || stuffs()->getStock(dish.stuffIds.second) > 0);
                if (inStock)
                {
                    rules()->cookFood(dish.id, 1);
                }
            }
        }
    }

    void fillMenus()
    {
        for (std::uint32_t shopId = 1; shopId <= rules()->getOpenShopCount(); ++shopId)
        {
            for (std::size_t slot = 0; slot < 6; ++slot)
            {
                CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(shopId, slot);
                // A slot keeps its dish while it can still be made, and also while sold dishes
                // wait there, since their count belongs to the dish now in the slot.
                if (!set.opened || (set.foodId != 0 && set.getCookableCount() > 0) || set.uncollected != 0)
                {
                    continue;
                }
                for (const CFoodData& dish : ordinaryFoods(shopId))
                {
                    // Takes the first dish that can be made and is not yet on this shop's menu, so
                    // no shop offers the same dish twice.
                    if (rules()->getCookableCount(dish.id) > 0 && !shop()->isFoodPlaced(shopId, dish.id))
                    {
                        // A regular dish (state 2) gets 4 visits per sale, the others 2.
                        place(shopId, slot, dish.id, foods()->getUnit(dish.id).saleState == 2 ? 4 : 2);
                        break;
                    }
                }
            }
        }
    }

    void sell(std::uint32_t seconds)
    {
        // The fraction is dropped: at rank 1 without balloons an hour brings 3600 / 8 = 450
        // visitors, shared evenly among the open shops below.
        const std::uint32_t visitors =
            static_cast<std::uint32_t>(static_cast<float>(seconds) / rules()->getVisitorInterval().first);
        const std::uint32_t shops = rules()->getOpenShopCount();
        for (std::uint32_t shopId = 1; shopId <= shops; ++shopId)
        {
            // Decided once per shop and hour. At 5 points per sale, 1000 points take 200 sales,
            // and endFever() sets them back to 0.
            const bool fever = shop()->getFeverPoint(shopId) >= 1000;
            if (fever)
            {
                rules()->startFever(shopId);
            }
            std::uint32_t sold = 0;
            // Visitors come in groups of five and the last group is always full: a share of 93
            // makes 19 calls, so 95 visitors.
            for (std::uint32_t i = 0; i < visitors / shops; i += 5)
            {
                // Result 1 means that nothing can be served, and the stock does not grow during
                // this loop, so more groups would sell nothing.
                if (rules()->serveVisitors(shopId, 5, fever, &sold) == 1)
                {
                    break;
                }
                // Tested after each full group, so the group that reaches the limit is still
                // served whole.
                if (fever && sold >= rules()->getFeverSaleLimit())
                {
                    break;
                }
            }
            if (fever)
            {
                rules()->endFever(shopId);
            }
            sales_ += sold;
        }
        // Moves the clock once, after the loop: all shops sell in the same hour.
        advance(seconds);
    }

    void collect()
    {
        for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
        {
            for (std::size_t slot = 0; slot < 6; ++slot)
            {
                CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(shopId, slot);
                if (set.uncollected == 0)
                {
                    continue;
                }
                earned_ += rules()->collectSlotSales(shopId, static_cast<std::uint32_t>(slot), set.uncollected);
                collected_ += set.uncollected;
                // collectSlotSales() pays for the number it is given, so the slot is cleared here.
                // Otherwise the same dishes would be paid again next hour, and checkBounds() would
                // count them in both soldCount and uncollected.
                set.uncollected = 0;
                shop()->setFoodSet(shopId, slot, set);
            }
        }
    }

    void eat()
    {
        if (user()->getManpuku() > 2)
        {
            return;
        }
        for (const CSavedataFood::Unit& unit : foods()->getObtainedUnits())
        {
            if (rules()->getCookableCount(unit.foodId) > 0)
            {
                // One dish per hour at most. Returning at once also avoids walking on through the
                // units after eating has changed the save.
                rules()->eatFood(unit.foodId, 1);
                return;
            }
        }
    }

    void rankUp()
    {
        const CDatabaseGameParameter* parameters = CDatabase::getGameParameterDatabase();
        // A loop, because one hour's sales can pass several targets. Rank 12 is tested first, so
        // no target is looked up for it.
        while (user()->getRank() < 12 && shop()->getTotalSales() >= parameters->getTargetMoney(user()->getRank()))
        {
            user()->addRank(1);
        }
    }

    void completeTargets()
    {
        for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
        {
            const CSavedataShop::Unit unit = shop()->getUnit(shopId);
            // A foodId of 0 in the first set means that the shop has no targets; the cleared flag
            // keeps them from being completed twice.
            if (unit.missionSets[0].foodId != 0 && !unit.missionCleared && unit.isMissionAchieved())
            {
                rules()->completeShopMission(shopId);
            }
        }
    }

    // Every ingredient used (cooked, eaten or sold) was in stock: the uses never exceed what was
    // obtained, and the stock is what is left.
    void checkBounds()
    {
        // A failed ASSERT leaves only this function, so the test itself has to ask
        // HasFatalFailure() after each call.
        ASSERT_LE(user()->getStamina(), user()->getStaminaMax());
        ASSERT_LE(user()->getStaminaMax(), 999u);
        ASSERT_LE(user()->getManpuku(), 12u);
        ASSERT_LE(user()->getMoney(), 99999999u);
        ASSERT_GE(user()->getRank(), 1u);
        ASSERT_LE(user()->getRank(), 12u);
        // No step of this play spends money or earns it other than by sales; a new step that does
        // would break this equality.
        ASSERT_EQ(user()->getMoney(), shop()->getTotalSales());
        ASSERT_LE(rules()->getRankProgress(), 1.0f);

        std::map<std::uint32_t, std::uint64_t> used;
        for (const CFoodData& dish : CDatabase::getFoodDatabase()->getAllData())
        {
            if (dish.isRainbow())
            {
                continue;
            }
            const CSavedataFood::Unit unit = foods()->getUnit(dish.id);
            // Each dish cooked, eaten or sold takes one of each of its ingredients. soldCount
            // grows only on collecting, so dishes still in the slots are added below: 1 cooked, 2
            // eaten, 30 collected and 4 waiting make 37 uses.
            std::uint64_t uses = std::uint64_t{unit.cookCount} + unit.eatCount + unit.soldCount;
            for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
            {
                for (const auto& set : shop()->getUnit(shopId).foodSets)
                {
                    uses += set.foodId == dish.id ? set.uncollected : 0;
                }
            }
            for (const std::uint32_t id : {dish.stuffIds.first, dish.stuffIds.second})
            {
                if (id != 0)
                {
                    used[id] += uses;
                }
            }
        }
        for (const auto& [id, uses] : used)
        {
            SCOPED_TRACE(testing::Message() << "ingredient " << id);
            const std::uint32_t obtained = stuffs()->getObtainedTotal(id);
            ASSERT_LE(uses, obtained) << "a dish was made without its ingredient";
            // From 999 obtained on, only the upper limit above is checked, not the exact
            // remainder.
            if (obtained < 999)
            {
                ASSERT_EQ(stuffs()->getStock(id), obtained - uses);
            }
        }
    }

    // Counts only dishes sold in sell(), while collected_ also includes those sold overnight.
    std::uint64_t sales_ = 0;
    std::uint64_t collected_ = 0;
    std::uint64_t earned_ = 0;
};

TEST_F(WeekTest, AWeekOfPlayStaysWithinBounds)
{
    // Day 1 starts at 8:00 local time.
    now_ = kNow + 8 * 3600;
    reset();
    setClockSourceForTest([this] { return now_; });
    // Fixes the random draws, so the quests and their ingredients are the same in each run.
    setRandomSeed(2026);
    rules()->updateClock(true);
    rules()->setupNewGame();
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);

    for (int day = 1; day <= 7; ++day)
    {
        SCOPED_TRACE(testing::Message() << "day " << day);
        // Fourteen hours of play lead to 22:00, and the ten hours of the night lead back to 8:00,
        // so each round covers exactly one day.
        for (int hour = 8; hour < 22; ++hour)
        {
            playHour();
            if (HasFatalFailure())
            {
                return;
            }
        }
        // The night: the market sells on its own until the next morning.
        rules()->startAutoSale();
        rules()->scheduleNotifications();
        advance(10 * 3600);
        rules()->cancelNotifications();
        // The clock is updated before the absence is turned into sales, and this is the call that
        // counts the new day: after day 1 there are 2 login days, after day 7 there are 8.
        rules()->updateClock(true);
        rules()->processAutoSale();
        collect();
        checkBounds();
        if (HasFatalFailure())
        {
            return;
        }
        EXPECT_EQ(CSavedataUtility::getSavedataLog()->getLoginDays(), static_cast<std::uint32_t>(day + 1));
    }

    EXPECT_EQ(CSavedataUtility::getSavedataLog()->getSerialLoginDays(), 8u);
    EXPECT_GT(user()->getRank(), 1u);
    EXPECT_GT(rules()->getOpenShopCount(), 1u);
    EXPECT_GT(sales_, 0u);
    // Each payment was added up as collectSlotSales() returned it, so the balance must match to
    // the last coin.
    EXPECT_EQ(earned_, user()->getMoney());
    EXPECT_GE(collected_, sales_) << "offline sales add to the dishes sold while playing";
    EXPECT_GT(foods()->getObtainedCount(), 3u);
    EXPECT_GT(shop()->getTotalVisitorCount(), 0u);
}

} // namespace
