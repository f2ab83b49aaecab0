#pragma once

#include "SaveFixture.h"
#include "app/Analytics.h"
#include "app/GameClock.h"
#include "app/PlatformBridge.h"
#include "common/achievement/AchievementChecker.h"
#include "common/achievement/CAchievementNotificationManager.h"
#include "common/window/CMessageWindow.h"
#include "core/AutoreleasePool.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The rules against a clock the test moves by hand, with the achievement checks, analytics and
// notifications recorded.
class RulesTest : public SaveDataTest
{
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        now_ = kNow + 12 * 3600;
        setClockSourceForTest([this] { return now_; });
        setRandomSeed(12345);
        clearTrackedEvents();
        cancelAllLocalNotifications();
        checks_.clear();
        setAchievementCheckObserverForTest([this](std::uint32_t type) { checks_.push_back(type); });
    }
    void TearDown() override
    {
        setAchievementCheckObserverForTest(nullptr);
        // Its banners and its per-frame update belong to this test's Director.
        CAchievementNotificationManager::destroyInstanceForTest();
        CMessageWindow::setShowObserver(nullptr);
        clearTrackedEvents();
        cancelAllLocalNotifications();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        SaveDataTest::TearDown();
    }

    static CSavedataUtility* rules() { return CSavedataUtility::getInstance(); }
    static CSavedataUser* user() { return CSavedataUtility::getSavedataUser(); }
    static CSavedataShop* shop() { return CSavedataUtility::getSavedataShop(); }
    static CSavedataFood* foods() { return CSavedataUtility::getSavedataFood(); }
    static CSavedataNeoStuff* stuffs() { return CSavedataUtility::getSavedataNeoStuff(); }
    static CSavedataTime* timePart() { return CSavedataUtility::getSavedataTime(); }
    static CSavedataUpgrade* upgrades() { return CSavedataUtility::getSavedataUpgrade(); }

    void advance(std::int64_t seconds) { now_ += seconds; }

    // Sets a balloon's level from 0.
    static void setBalloon(std::uint32_t kind, std::uint32_t level) { upgrades()->findUnit(kind)->level = level; }

    // The ordinary dishes of a shop category, in table order.
    static std::vector<CFoodData> ordinaryFoods(std::uint32_t category)
    {
        std::vector<CFoodData> result;
        for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(category))
        {
            if (!food.isRainbow())
            {
                result.push_back(food);
            }
        }
        return result;
    }

    // Marks the dish obtained without the cooking rule's side effects.
    static void obtain(std::uint32_t foodId) { foods()->addCookCount(foodId, 1); }

    // Gives the dish's ingredients stock each.
    static void stockIngredients(const CFoodData& food, std::uint32_t stock)
    {
        for (const std::uint32_t id : {food.stuffIds.first, food.stuffIds.second})
        {
            if (id != 0)
            {
                stuffs()->addStock(id, stock);
            }
        }
    }

    // Puts the dish in an open slot of the shop.
    static void place(std::uint32_t shopId, std::size_t slot, std::uint32_t foodId, std::uint32_t visits = 2)
    {
        CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(shopId, slot);
        set.foodId = foodId;
        set.opened = true;
        set.visitCount = visits;
        shop()->setFoodSet(shopId, slot, set);
    }

    std::int64_t now_ = kNow;
    std::vector<std::uint32_t> checks_;
};
