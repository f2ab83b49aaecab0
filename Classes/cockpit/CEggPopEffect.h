#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>

// Gold eggs that burst from a point and fly to the egg counter, one after another; each arriving
// egg hands 1 to the callback. Removes itself once its last egg has arrived.
class CEggPopEffect : public e2d::Node
{
public:
    // Autoreleased; null on failure.
    static CEggPopEffect* create();

    void setup(std::uint32_t count, const e2d::Vec2& start);
    // Flies the eggs; with none, nothing happens.
    void show(const std::function<void(std::uint32_t value)>& onArrived);

    std::uint32_t getCount() const { return count_; }

    // The eggs' target: within 20 points of this point.
    static e2d::Vec2 getTargetCentre();

private:
    CEggPopEffect() = default;

    std::uint32_t count_ = 0;
    e2d::Vec2 start_;
};
