#pragma once

#include "common/CommonDefines.h"
#include "data/CSavedataBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One record per shop car 1 to 6 ("shop.dat"): the chef's points and friendship, today's
// category, taste and sales targets, the fever, six dish slots and running totals; plus the start
// and finish times of the offline auto sale, which belong to the whole market.
class CSavedataShop : public CSavedataBase
{
public:
    struct Unit
    {
        static constexpr std::size_t kFoodSetCount = 6;
        static constexpr std::size_t kMissionSetCount = 2;

        // One dish slot.
        struct FoodSet
        {
            // 0 when the slot holds no dish.
            std::uint32_t foodId = 0;
            // Visitors still to serve before the slot's next dish is sold.
            std::uint32_t visitCount = 0;
            // Dishes sold and not yet collected.
            std::uint32_t uncollected = 0;
            bool opened = false;

            // 0 unless the slot is open and holds a dish; else how many of it can be made now.
            std::uint32_t getCookableCount() const;
        };

        // One daily sales target.
        struct MissionSet
        {
            // 0 when no target is set.
            std::uint32_t foodId = 0;
            std::uint32_t targetCount = 0;
            std::uint32_t soldCount = 0;
        };

        std::uint32_t shopId = 0;
        std::uint32_t cp = 0;
        std::uint32_t friendship = 1;
        std::uint32_t friendshipPoint = 0;
        std::uint32_t fstm = 10;
        std::uint32_t dailyCategory = 0;
        std::uint32_t dailyTaste = 0;
        // Held in memory only: 0 again after every start.
        std::uint32_t bonusWaitCount = 0;
        std::uint32_t feverPoint = 0;
        std::uint32_t feverSaleCount = 0;
        bool fever = false;
        float fvti = 0.0f;
        std::uint32_t missionBonus = 0;
        bool missionNew = false;
        bool missionCleared = false;
        std::array<FoodSet, kFoodSetCount> foodSets{};
        std::array<MissionSet, kMissionSetCount> missionSets{};
        std::uint32_t questCount = 0;
        std::uint32_t bonusEventCount = 0;
        std::uint32_t visitorCount = 0;
        std::uint32_t salesTotal = 0;
        std::uint32_t daySales = 0;
        std::uint32_t missionCount = 0;
        std::uint32_t feverCount = 0;

        // The food IDs of the slots that hold one, open or not, in slot order.
        std::vector<std::uint32_t> getFoodIds() const;
        // A random slot whose dish can be made now, or -1 when there is none.
        int pickServableSlot() const;
        std::uint32_t getOpenSlotCount() const;
        bool isSoldOut() const;
        bool isMissionOpen() const;
        bool isMissionAchieved() const;
    };

    static constexpr std::uint32_t kShopCount = 6;
    // The auto-sale finish of a sale that never sells out.
    static constexpr std::uint32_t kUnboundedFinish = 0xFFFFFFFFU;

    CSavedataShop();
    ~CSavedataShop() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "shop.dat"; }

    // Seconds since 1970; 0 when no offline sale runs.
    virtual std::uint32_t getAutoSaleStart() const;
    virtual void setAutoSaleStart(std::uint32_t time);
    virtual void addAutoSaleStart(std::uint32_t n);
    virtual void subAutoSaleStart(std::uint32_t n);
    virtual std::uint32_t getAutoSaleFinish() const;
    virtual void setAutoSaleFinish(std::uint32_t time);
    virtual void addAutoSaleFinish(std::uint32_t n);
    virtual void subAutoSaleFinish(std::uint32_t n);

    // Null for a shop ID outside 1 to 6; the accessors then read 0 or false and set nothing.
    Unit* findUnit(ShopCategory shopId);
    Unit getUnit(ShopCategory shopId) const;

    std::uint32_t getCP(ShopCategory shopId) const;
    // At most 9999; sub never below 0.
    void addCP(ShopCategory shopId, std::uint32_t n);
    void subCP(ShopCategory shopId, std::uint32_t n);
    std::uint32_t getFriendship(ShopCategory shopId) const;
    // At most 10.
    void addFriendship(ShopCategory shopId, std::uint32_t n);
    std::uint32_t getFriendshipPoint(ShopCategory shopId) const;
    // At most 9999.
    void setFriendshipPoint(ShopCategory shopId, std::uint32_t n);
    void addFriendshipPoint(ShopCategory shopId, std::uint32_t n);

    void setDailyCategory(ShopCategory shopId, std::uint32_t category);
    std::uint32_t getDailyTaste(ShopCategory shopId) const;
    void setDailyTaste(ShopCategory shopId, std::uint32_t taste);

    // Never saved.
    std::uint32_t getBonusWaitCount(ShopCategory shopId) const;
    void setBonusWaitCount(ShopCategory shopId, std::uint32_t n);
    void addBonusWaitCount(ShopCategory shopId, std::uint32_t n);

    std::uint32_t getFeverPoint(ShopCategory shopId) const;
    void setFeverPoint(ShopCategory shopId, std::uint32_t n);
    void addFeverPoint(ShopCategory shopId, std::uint32_t n);
    std::uint32_t getFeverSaleCount(ShopCategory shopId) const;
    void setFeverSaleCount(ShopCategory shopId, std::uint32_t n);
    void addFeverSaleCount(ShopCategory shopId, std::uint32_t n);
    bool isFever(ShopCategory shopId) const;
    void setFever(ShopCategory shopId, bool fever);

    std::uint32_t getMissionBonus(ShopCategory shopId) const;
    void setMissionBonus(ShopCategory shopId, std::uint32_t eggs);
    void setMissionNew(ShopCategory shopId, bool isNew);
    bool isMissionCleared(ShopCategory shopId) const;
    void setMissionCleared(ShopCategory shopId, bool cleared);
    // index 0 or 1; another index reads an empty target and sets nothing.
    Unit::MissionSet getMissionSet(ShopCategory shopId, std::size_t index) const;
    void setMissionSet(ShopCategory shopId, std::size_t index, const Unit::MissionSet& mission);

    // slot 0 to 5; another slot reads an empty closed slot and sets nothing.
    Unit::FoodSet getFoodSet(ShopCategory shopId, std::size_t slot) const;
    void setFoodSet(ShopCategory shopId, std::size_t slot, const Unit::FoodSet& foodSet);
    // Whether an open slot holds the food.
    bool isFoodPlaced(ShopCategory shopId, std::uint32_t foodId) const;
    std::vector<std::uint32_t> getPlacedFoodIds(ShopCategory shopId) const;

    std::uint32_t getQuestCount(ShopCategory shopId) const;
    void addQuestCount(ShopCategory shopId, std::uint32_t n);
    std::uint32_t getBonusEventCount(ShopCategory shopId) const;
    void addBonusEventCount(ShopCategory shopId, std::uint32_t n);
    void addVisitorCount(ShopCategory shopId, std::uint32_t n);
    std::uint32_t getSalesTotal(ShopCategory shopId) const;
    void addSalesTotal(ShopCategory shopId, std::uint32_t n);
    void setDaySales(ShopCategory shopId, std::uint32_t n);
    void addDaySales(ShopCategory shopId, std::uint32_t n);
    void addMissionCount(ShopCategory shopId, std::uint32_t n);
    void addFeverCount(ShopCategory shopId, std::uint32_t n);

    // Sums over the six shops, in 32-bit unsigned arithmetic.
    std::uint32_t getTotalQuestCount() const;
    std::uint32_t getTotalBonusEventCount() const;
    std::uint32_t getTotalVisitorCount() const;
    std::uint32_t getTotalSales() const;
    std::uint32_t getTotalDaySales() const;
    std::uint32_t getTotalMissionCount() const;
    std::uint32_t getTotalFeverCount() const;

private:
    // Applies change to the unit of shopId, when there is one, and marks the part dirty.
    template <typename Change> void change(ShopCategory shopId, Change change);
    // The field of the unit of shopId, or 0 when there is none.
    template <typename Field> Field read(ShopCategory shopId, Field Unit::*field) const;

    std::uint32_t autoSaleStart_ = 0;
    std::uint32_t autoSaleFinish_ = 0;
    std::map<std::uint32_t, Unit> units_;
};
