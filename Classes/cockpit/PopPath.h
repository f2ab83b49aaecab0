#pragma once

#include "scene/ActionIntervals.h"

// The path the reward icons fly: a cubic curve from start to target whose first control point
// lies in a random direction 100 to 150 points from the start and whose second is halfway
// between the first and the target.
e2d::BezierConfig makePopPath(const e2d::Vec2& start, const e2d::Vec2& target);
