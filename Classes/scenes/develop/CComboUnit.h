#pragma once

#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseNeoStuff.h"

#include <array>

// The combination a development is assembling: one basic ingredient and up to two gathered ones,
// copies of their table rows. A record with ID 0 is an empty slot.
struct CComboUnit
{
    CBasicStuffData basicStuff;
    std::array<CNeoStuffData, 2> neoStuffs;

    bool hasBasicStuff() const { return basicStuff.id != 0; }
    // The number of filled gathered slots (0, 1 or 2).
    unsigned getNeoStuffCount() const { return (neoStuffs[0].id != 0 ? 1u : 0u) + (neoStuffs[1].id != 0 ? 1u : 0u); }
    std::pair<std::uint32_t, std::uint32_t> getNeoStuffIds() const { return {neoStuffs[0].id, neoStuffs[1].id}; }
};
