#include "data/CSavedataUtility.h"

#include "common/CommonDefines.h"
#include "data/CSavedataUpgrade.h"

namespace {
constexpr std::uint32_t kExplorationBalloon = 3;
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
