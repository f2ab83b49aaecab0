#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseFood.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's fixed parameter tables that are not CSV data, and the rank-up messages.
class CDatabaseGameParameter
{
public:
    CDatabaseGameParameter() = default;
    virtual ~CDatabaseGameParameter() = default;

    // The total sales that completes a rank; 0 for rank 12 and above.
    std::uint32_t getTargetMoney(std::uint32_t rank) const;
    // Chef points to open a dish slot; the shop does not matter.
    std::uint32_t getDishOpenCP(ShopCategory shop, std::uint32_t slot) const;
    std::uint32_t getFriendshipThreshold(std::uint32_t level) const;
    std::string getTasteName(CFoodData::Taste taste) const;
    std::vector<std::string> getRankUpMessages(std::uint32_t rank) const;
};
