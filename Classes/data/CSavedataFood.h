#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>

// One record per dish of the food table, plus the pseudo dish 7 ("food.dat").
// TODO: stock, counts, times, hint, bonus and "new" flags, the book state and the totals.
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

        std::uint32_t foodId = 0;
        std::uint32_t saleState = kSaleStateNew;

        std::uint32_t getSaleState() const { return saleState; }
    };

    CSavedataFood();

    std::string getFileName() const override { return "food.dat"; }

    Unit* findUnit(std::uint32_t foodId);
    // 0 for a food ID the part does not hold.
    std::uint32_t getSaleState(std::uint32_t foodId) const;

private:
    std::map<std::uint32_t, Unit> units_;
};
