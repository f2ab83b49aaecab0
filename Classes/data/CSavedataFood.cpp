#include "data/CSavedataFood.h"

#include "common/CommonDefines.h"
#include "data/CDatabase.h"

namespace {
constexpr std::uint32_t kWorldTreeLeafId = 7;
} // namespace

CSavedataFood::CSavedataFood()
{
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getAllData())
    {
        units_[food.id].foodId = food.id;
    }
    units_[kWorldTreeLeafId].foodId = kWorldTreeLeafId;
}

CSavedataFood::Unit* CSavedataFood::findUnit(std::uint32_t foodId)
{
    const auto found = units_.find(foodId);
    return found != units_.end() ? &found->second : nullptr;
}

std::uint32_t CSavedataFood::getSaleState(std::uint32_t foodId) const
{
    const auto found = units_.find(foodId);
    return found != units_.end() ? found->second.getSaleState() : 0;
}
