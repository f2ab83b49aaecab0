#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>

// One record per shop car 1 to 6 ("shop.dat").
// TODO: chef points, daily targets, fever, dish slots, totals and the auto-sale times.
class CSavedataShop : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t shopId = 0;
        std::uint32_t friendship = 1;
        std::uint32_t bonusEventCount = 0;
    };

    CSavedataShop();

    std::string getFileName() const override { return "shop.dat"; }

    Unit* findUnit(std::uint32_t shopId);
    std::uint32_t getFriendship(std::uint32_t shopId) const;
    // Friendship never rises above 10.
    void addFriendship(std::uint32_t shopId, std::uint32_t n);
    std::uint32_t getBonusEventCount(std::uint32_t shopId) const;
    void addBonusEventCount(std::uint32_t shopId, std::uint32_t n);

private:
    std::map<std::uint32_t, Unit> units_;
};
