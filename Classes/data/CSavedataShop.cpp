#include "data/CSavedataShop.h"

#include "common/CommonDefines.h"

#include <algorithm>

CSavedataShop::CSavedataShop()
{
    for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
    {
        units_[shopId].shopId = shopId;
    }
}

CSavedataShop::Unit* CSavedataShop::findUnit(std::uint32_t shopId)
{
    const auto found = units_.find(shopId);
    return found != units_.end() ? &found->second : nullptr;
}

std::uint32_t CSavedataShop::getFriendship(std::uint32_t shopId) const
{
    const auto found = units_.find(shopId);
    return found != units_.end() ? found->second.friendship : 0;
}

void CSavedataShop::addFriendship(std::uint32_t shopId, std::uint32_t n)
{
    if (Unit* unit = findUnit(shopId))
    {
        unit->friendship = std::min<std::uint32_t>(unit->friendship + n, 10);
        markDirty();
    }
}

std::uint32_t CSavedataShop::getBonusEventCount(std::uint32_t shopId) const
{
    const auto found = units_.find(shopId);
    return found != units_.end() ? found->second.bonusEventCount : 0;
}

void CSavedataShop::addBonusEventCount(std::uint32_t shopId, std::uint32_t n)
{
    if (Unit* unit = findUnit(shopId))
    {
        unit->bonusEventCount += n;
        markDirty();
    }
}
