#pragma once

#include "data/CSavedata.h"
#include "library/TSingleton.h"

#include <cstdint>
#include <functional>
#include <utility>

// The game's rules over the save data; the singleton through which the game reaches every part.
// The rules change the parts only through their accessors and never save on their own; every
// time comes from the game clock, so a test can run days of play against a fake clock.
// Main thread only.
class CSavedataUtility : public CSavedata, public TSingleton<CSavedataUtility>
{
public:
    using TSingleton<CSavedataUtility>::getInstance;

    // The auto-sale finish of a sale that never sells out.
    static constexpr std::uint32_t kUnboundedAutoSale = 0xFFFFFFFFU;
    // The tutorial whose end completes the opening tutorial.
    static constexpr std::uint32_t kOpeningTutorialEnd = 23;

    static CSavedataUser* getSavedataUser() { return getInstance()->getUser(); }
    static CSavedataStory* getSavedataStory() { return getInstance()->getStory(); }
    static CSavedataShop* getSavedataShop() { return getInstance()->getShop(); }
    static CSavedataMission* getSavedataMission() { return getInstance()->getMission(); }
    static CSavedataUpgrade* getSavedataUpgrade() { return getInstance()->getUpgrade(); }
    static CSavedataOrder* getSavedataOrder() { return getInstance()->getOrder(); }
    static CSavedataNeoStuff* getSavedataNeoStuff() { return getInstance()->getNeoStuff(); }
    static CSavedataFood* getSavedataFood() { return getInstance()->getFood(); }
    static CSavedataTalk* getSavedataTalk() { return getInstance()->getTalk(); }
    static CSavedataTime* getSavedataTime() { return getInstance()->getTime(); }
    static CSavedataLog* getSavedataLog() { return getInstance()->getLog(); }
    static CSavedataAchievement* getSavedataAchievement() { return getInstance()->getAchievement(); }
    static CSavedataConfig* getSavedataConfig() { return getInstance()->getConfig(); }

    // Points that screens keep free at the top for the status bar.
    static float getTopBarHeight() { return 100.0f; }

    bool save(bool force) override { return CSavedata::save(force); }
    bool load() override { return CSavedata::load(); }

    // ---- Clock, daily reset and stamina ----

    // Brings the rules up to the current time: a clock set back by 600 seconds or more is
    // reported and restarts the roll-back countdown; a smaller step back is adopted silently.
    // Going forward it runs the day change, stamina recovery (when asked) and the order waits.
    void updateClock(bool recoverStamina);
    void resetDaily();
    // Today's two sales targets of a shop, from the dishes of its chef the player has developed.
    void setupShopMissions(std::uint32_t shopId);
    void chooseDailyTaste(std::uint32_t shopId);
    void recoverStamina(std::uint32_t seconds);
    void consumeManpukuTime(std::uint32_t seconds);
    // Seconds per stamina point: faster while the player is full (manpuku).
    std::uint32_t getHealInterval() const;
    void decreaseOrderWaits(std::uint32_t seconds);
    // Seconds until stamina is full; 0 when it is full (or above its maximum).
    std::uint32_t getStaminaFullSeconds() const;
    std::uint32_t getManpukuSeconds() const;
    // The sales of the day that ended at the last day change; reading clears them.
    std::uint32_t takeLastDaySales();

    // ---- Sales and offline sales ----

    // How many of the dish can be made now: 0 unless it was obtained and is not a rainbow dish,
    // else the smallest stock of its ingredients.
    static std::uint32_t getCookableCount(std::uint32_t foodId);
    // Serves n visitors of a shop. Returns 1 when nothing could be served (the rest are dropped),
    // 2 when at least one dish was sold, 3 when none was. sold, when given, counts the sales.
    int serveVisitors(std::uint32_t shopId, std::uint32_t visitors, bool fever, std::uint32_t* sold);
    void sellDish(std::uint32_t shopId, std::uint32_t slot, std::uint32_t count);
    // Money earned by collecting count sold dishes of the food.
    std::uint32_t collectSales(std::uint32_t shopId, std::uint32_t foodId, std::uint32_t count);
    std::uint32_t collectSlotSales(std::uint32_t shopId, std::uint32_t slot, std::uint32_t count);
    void startFever(std::uint32_t shopId);
    void endFever(std::uint32_t shopId);
    // Eggs to start a fever: 6 at 0 fever points down to 1 at 2000 points or more.
    std::uint32_t getFeverEggCost(std::uint32_t shopId) const;
    std::uint32_t getFeverSaleLimit() const { return 30; }
    // Seconds between visitors, and the same before the visitors balloon is applied.
    std::pair<float, float> getVisitorInterval() const;
    std::uint32_t getOpenShopCount() const;
    std::uint32_t getNextShopId(std::uint32_t shopId) const;
    std::uint32_t getPrevShopId(std::uint32_t shopId) const;
    // Records the start (and the computed sell-out time) of sales while the player is away.
    void startAutoSale();
    // Simulates the sales of the absence recorded by startAutoSale and clears the record.
    void processAutoSale();
    std::uint32_t getPendingSalesValue() const;
    std::uint32_t getMaxSellOutSeconds() const;
    std::uint32_t getShopPendingSalesValue(std::uint32_t shopId) const;
    std::uint32_t getShopSellOutSeconds(std::uint32_t shopId) const;
    // Regular dishes of the shop's chef resting off the menu count the shop's sales toward revival.
    void updateRestingFoods(std::uint32_t shopId, std::uint32_t sales);
    // 1 - 0.05 x revival balloon level, in single precision.
    static float getRevivalFactor();
    bool isOutOfFood() const;

    // ---- Progress, cooking and unlocks ----

    void setupNewGame();
    void addNeoStuff(std::uint32_t stuffId, std::uint32_t count);
    void cookFood(std::uint32_t foodId, std::uint32_t count);
    void consumeIngredients(std::uint32_t foodId, std::uint32_t count);
    // Ordinary (not rainbow) dishes of the chef's shop category that have been obtained.
    std::uint32_t getDevelopedFoodCount(std::uint32_t chefId) const;
    // A shop gets its first daily targets with its chef's third developed dish (cookFood sets them up).
    static constexpr std::uint32_t kDishesForShopMissions = 3;
    // Whether the chef has developed the dishes that bring the shop its daily targets.
    bool hasDishesForShopMissions(std::uint32_t chefId) const
    {
        return getDevelopedFoodCount(chefId) >= kDishesForShopMissions;
    }
    // True when this meal granted the dish's manpuku bonus.
    bool eatFood(std::uint32_t foodId, std::uint32_t count);
    // Returns the eggs granted.
    std::uint32_t completeShopMission(std::uint32_t shopId);
    void startOrder(std::uint32_t orderId);
    void completeOrder(std::uint32_t orderId);
    void openOrders();
    bool enableRandomTalk(std::uint32_t chefId);
    bool hasNewTalk(std::uint32_t chefId) const;
    bool isMissionAchieved(std::uint32_t missionId) const;
    bool hasAchievedMission() const;
    std::uint32_t getChefEatCount(std::uint32_t chefId) const;
    bool isQuestUnlocked() const;
    bool isFinalEventPending() const;
    bool isAutoSetUnlocked() const;
    bool isUpgradeUnlocked() const;
    bool isShopOpen(std::uint32_t shopId) const;
    bool isNextLockedSlot(std::uint32_t shopId, std::uint32_t slot) const;
    // Saves the changed parts once the opening tutorial is completed; true when nothing failed.
    bool autoSave();
    bool isTutorialCompleted() const;
    float getFoodCompletionRate(std::uint32_t chefId) const;
    // Share of the way from the last rank's target money to this rank's; 0 above rank 11.
    float getRankProgress() const;
    std::uint32_t getFriendship(std::uint32_t shopId) const;
    std::uint32_t getDungeonFoodCategory(std::uint32_t dungeonId) const;
    // money x (1 - 0.05 x exploration balloon level), truncated, in single precision; never below 0.
    static std::uint32_t applyDepartureDiscount(std::uint32_t money);
    // The cost of the balloon's next level; 0 at its maximum level.
    std::uint32_t getUpgradeCost(std::uint32_t kind) const;

    // ---- Notifications and tutorials ----

    // Schedules the local notifications for the time the application spends in the background.
    void scheduleNotifications() const;
    void cancelNotifications() const;
    // Shows the tutorial once: false when it was shown before (the callback is not called).
    bool showTutorialIfNeeded(std::uint32_t tutorial, std::function<void()> callback);
    bool showTutorialIfNeeded(std::uint32_t tutorial) { return showTutorialIfNeeded(tutorial, {}); }
    void showTutorialText(std::uint32_t tutorial, std::function<void()> callback);

    ~CSavedataUtility() override = default;

private:
    friend class TSingleton<CSavedataUtility>;
    CSavedataUtility() = default;

    std::uint32_t lastDaySales_ = 0;
};
