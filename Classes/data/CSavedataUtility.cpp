#include "data/CSavedataUtility.h"

#include "common/CommonDefines.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"

#include <algorithm>

#include <limits>

namespace {
constexpr std::uint32_t kExplorationBalloon = 3;
constexpr std::uint32_t kRevivalBalloon = 4;
} // namespace

std::uint32_t CSavedataUtility::applyDepartureDiscount(std::uint32_t money)
{
    const std::uint32_t level = getSavedataUpgrade()->getLevel(kExplorationBalloon);
    const float cost = static_cast<float>(money) * (1.0f - 0.05f * static_cast<float>(level));
    // A level past 20 would make the factor negative; a cost is never below 0 (and the
    // float-to-unsigned conversion of a negative value is undefined).
    if (!(cost > 0.0f))
    {
        return 0;
    }
    if (cost >= 4294967296.0f)
    {
        return 0xffffffffU;
    }
    return static_cast<std::uint32_t>(cost);
}

std::uint32_t CSavedataUtility::getCookableCount(std::uint32_t foodId)
{
    if (!getSavedataFood()->isObtained(foodId))
    {
        return 0;
    }
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    if (food.isRainbow())
    {
        return 0;
    }
    const std::uint32_t price = CDatabase::getBasicStuffDatabase()->getDataWithID(food.baseStuffId).getPrice();
    const std::uint32_t money = getSavedataUser()->getMoney();
    if (money < price)
    {
        return 0;
    }
    std::uint32_t count = price == 0 ? std::numeric_limits<std::uint32_t>::max() : money / price;
    const std::uint32_t stuffIds[] = {food.stuffIds.first, food.stuffIds.second};
    for (std::uint32_t i = 0; i < food.getStuffCount() && i < 2; ++i)
    {
        const std::uint32_t stock = getSavedataNeoStuff()->getStock(stuffIds[i]);
        if (stock == 0)
        {
            return 0;
        }
        count = std::min(count, stock);
    }
    return count;
}

float CSavedataUtility::getRevivalFactor()
{
    return 1.0f - 0.05f * static_cast<float>(getSavedataUpgrade()->getLevel(kRevivalBalloon));
}
