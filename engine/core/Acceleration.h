#pragma once

#include "core/Ref.h"

namespace e2d
{

// One accelerometer sample. Copyable: an acceleration event keeps its own copy.
class Acceleration : public Ref
{
public:
    Acceleration() = default;
    Acceleration(const Acceleration&) = default;
    Acceleration& operator=(const Acceleration&) = default;

    double x = 0.0; // in g
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0; // seconds
};

} // namespace e2d
