#pragma once

#include <cstdint>

// The event commands the data tests read (the code column of the event tables), named once.
namespace EventCode {
constexpr std::uint32_t kBackgroundChange = 3;
constexpr std::uint32_t kPlaceCharacter = 5;
constexpr std::uint32_t kMoveCharacter = 7;
constexpr std::uint32_t kLegendFruit = 10;
constexpr std::uint32_t kShowSprite = 11;
constexpr std::uint32_t kMessage = 13;
} // namespace EventCode
