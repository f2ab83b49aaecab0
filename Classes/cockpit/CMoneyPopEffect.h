#pragma once

#include "scene/Node.h"

#include <array>
#include <cstdint>
#include <functional>

// Coins that burst from a point and fly to the money counter, smallest denomination first; each
// arriving coin hands its value (1, 10, 100 or 1000) to the callback. Removes itself once its
// last coin has arrived.
class CMoneyPopEffect : public e2d::Node
{
public:
    // Autoreleased; null on failure.
    static CMoneyPopEffect* create();

    // Breaks the amount greedily into coins of 1000, 100, 10 and 1, flying from start.
    void setup(const e2d::Vec2& start, std::uint32_t amount);
    // Flies the coins; with none, nothing happens and the callback is never called.
    void show(const std::function<void(std::uint32_t value)>& onArrived);

    // Coins per denomination, 1 first.
    const std::array<std::uint32_t, 4>& getCounts() const { return counts_; }
    std::uint32_t getTotal() const { return total_; }

    // The coins' target: within 10 points of this point (screen height from the Director).
    static e2d::Vec2 getTargetCentre();

private:
    CMoneyPopEffect() = default;

    std::array<std::uint32_t, 4> counts_{};
    std::uint32_t total_ = 0;
    e2d::Vec2 start_;
};
