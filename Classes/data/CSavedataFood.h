#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One record per dish of the food table, plus the World Tree leaf 7, which no row has
// ("food.dat"): stock, sale state and count, how often it was cooked, sold and eaten, the last
// cooking time and the hint, bonus and "new" flags. Also decides a dish's state in the book.
class CSavedataFood : public CSavedataBase
{
public:
    struct Unit
    {
        enum SaleState : std::uint32_t
        {
            kSaleStateNew = 1,
            kSaleStateRegular = 2,
            kSaleStateRevival = 3,
        };

        enum BookState : std::uint32_t
        {
            kBookStateLocked = 0,
            kBookStateDevelopable = 1,
            kBookStateHintOpened = 2,
            kBookStateObtained = 3,
        };

        std::uint32_t foodId = 0;
        std::uint32_t stock = 0;
        std::uint32_t saleState = kSaleStateNew;
        std::uint32_t saleCount = 0;
        std::uint32_t cookCount = 0;
        std::uint32_t soldCount = 0;
        std::uint32_t eatCount = 0;
        // Seconds since 1970 of the last cooking.
        std::uint32_t cookTime = 0;
        bool hintOpened = false;
        bool bonusObtained = false;
        bool isNew = true;

        std::uint32_t getSaleState() const { return saleState; }
        // From the player's rank, the chef's friendship and the ingredients obtained so far.
        std::uint32_t getBookState() const;
    };

    static constexpr std::uint32_t kWorldTreeLeafId = 7;

    CSavedataFood();
    ~CSavedataFood() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "food.dat"; }

    // Null for a food ID the part does not hold; the accessors then read 0 or false and set
    // nothing.
    Unit* findUnit(std::uint32_t foodId);
    Unit getUnit(std::uint32_t foodId) const;
    // Records whose cook count is not 0, in ascending food ID.
    std::vector<Unit> getObtainedUnits() const;

    std::uint32_t getStock(std::uint32_t foodId) const;
    // At most 999.
    void addStock(std::uint32_t foodId, std::uint32_t n);
    void subStock(std::uint32_t foodId, std::uint32_t n);
    // At most 999.
    void setSaleCount(std::uint32_t foodId, std::uint32_t n);
    void addSaleCount(std::uint32_t foodId, std::uint32_t n);
    // 0 for a food ID the part does not hold.
    std::uint32_t getSaleState(std::uint32_t foodId) const;
    // Called after the sale count changed: a regular dish sold often enough off the menu is
    // revived (and new again), any other dish with 30 sales becomes regular. Whether it changed.
    bool updateSaleState(std::uint32_t foodId);

    // Each at most 99999999.
    void addCookCount(std::uint32_t foodId, std::uint32_t n);
    void addSoldCount(std::uint32_t foodId, std::uint32_t n);
    void addEatCount(std::uint32_t foodId, std::uint32_t n);
    std::uint32_t getEatCount(std::uint32_t foodId) const;
    bool isObtained(std::uint32_t foodId) const;
    void setCookTime(std::uint32_t foodId, std::uint32_t time);
    void setHintOpened(std::uint32_t foodId, bool opened);
    bool isBonusObtained(std::uint32_t foodId) const;
    void setBonusObtained(std::uint32_t foodId, bool obtained);
    bool isNew(std::uint32_t foodId) const;
    void setNew(std::uint32_t foodId, bool isNew);
    std::uint32_t getBookState(std::uint32_t foodId) const;

    // Sums and counts over every record, in 32-bit unsigned arithmetic.
    std::uint32_t getTotalCookCount() const;
    std::uint32_t getTotalEatCount() const;
    std::uint32_t getTotalSoldCount() const;
    std::uint32_t getBonusCount() const;
    // Obtained dishes other than the World Tree leaf and the rainbow dishes.
    std::uint32_t getObtainedCount() const;

private:
    std::map<std::uint32_t, Unit> units_;
};
