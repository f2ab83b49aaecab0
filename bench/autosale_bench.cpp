// The offline sales on return after an absence, with every shop open and six dishes on each
// menu. Before the sell-out time the work grows with the absence (visitors served); after it,
// with the stock the menus hold, never with the absence itself.
#include "app/GameClock.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr std::int64_t kStart = 1772352000;
// Stock of every ingredient on the menus.
constexpr std::uint32_t kStock = 30;
// The time the game sees during the benchmark. It changes only by assignment, so the length of an
// absence doesn't depend on how long a pass takes.
std::int64_t now = kStart;

// Builds the same starting save for every pass: the old instance is dropped, the clock goes back
// to kStart and the random seed is fixed, so passes of one absence differ only in timing.
void setUpFullMenus()
{
    CSavedataUtility::destroyInstanceForTest();
    now = kStart;
    setRandomSeed(1);
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    CSavedataUser* user = rules->getUser();
    user->setRank(11);
    user->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
    {
        std::size_t slot = 0;
        for (const CFoodData& dish : CDatabase::getFoodDatabase()->getDataWithShopCategory(shopId))
        {
            if (dish.isRainbow())
            {
                continue;
            }
            rules->getFood()->addCookCount(dish.id, 1);
            for (const std::uint32_t id : {dish.stuffIds.first, dish.stuffIds.second})
            {
                // An id of 0 is skipped, and stock is added only where there is none, so an
                // ingredient shared by several dishes gets 30 once, not 30 for each dish.
                if (id != 0 && rules->getNeoStuff()->getStock(id) == 0)
                {
                    rules->getNeoStuff()->addStock(id, kStock);
                }
            }
            CSavedataShop::Unit::FoodSet set;
            set.foodId = dish.id;
            set.opened = true;
            set.visitCount = 2;
            rules->getShop()->setFoodSet(shopId, slot, set);
            // The slot advances only for dishes placed, so skipped rainbow dishes leave no gap in
            // slots 0 to 5.
            if (++slot == 6)
            {
                break;
            }
        }
    }
    // Comes last, with the menus filled and the clock still at kStart. An argument of 3600 then
    // moves the clock to 1772355600.
    rules->startAutoSale();
}

void BM_ProcessAutoSale(benchmark::State& state)
{
    // Installed before the database and the saves are made, so none of them sees the real time.
    setClockSourceForTest([] { return now; });
    CDatabase::initialize();
    const auto absence = static_cast<std::int64_t>(state.range(0));
    std::uint64_t sold = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        setUpFullMenus();
        now = kStart + absence;
        state.ResumeTiming();
        CSavedataUtility::getInstance()->processAutoSale();
        state.PauseTiming();
        // Adds up what the menus sold, outside the timing; kAvgIterations later turns the sum into
        // dishes per pass.
        for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
        {
            for (const auto& set : CSavedataUtility::getSavedataShop()->getUnit(shopId).foodSets)
            {
                sold += set.uncollected;
            }
        }
        state.ResumeTiming();
    }
    state.counters["dishes_sold"] = benchmark::Counter(static_cast<double>(sold), benchmark::Counter::kAvgIterations);
    CSavedataUtility::destroyInstanceForTest();
    setClockSourceForTest(nullptr);
}

} // namespace

// Once the menus have sold out, a longer absence should add next to nothing to the time.
BENCHMARK(BM_ProcessAutoSale)->Arg(3600)->Arg(86400)->Arg(30 * 86400)->Unit(benchmark::kMicrosecond);
