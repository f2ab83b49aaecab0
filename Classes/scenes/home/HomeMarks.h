#pragma once

#include <cstdint>

// The config part's new marks the home square shows, and the rank from which the ending is over.
namespace homemarks {
constexpr std::uint32_t kNewQuest = 0;
constexpr std::uint32_t kNewAdviser = 1;
constexpr std::uint32_t kNewMenu = 2;
constexpr std::uint32_t kNewChef = 3;
constexpr std::uint32_t kFinalRank = 12;
} // namespace homemarks
