/*
 * Computes a randomly bent flight path between two points, a new one on each call.
 */
#include "cockpit/PopPath.h"

#include "library/Random.h"

#include <cmath>

e2d::BezierConfig makePopPath(const e2d::Vec2& start, const e2d::Vec2& target)
{
    constexpr float kTwoPi = 6.28318530718f;
    const float angle = kTwoPi * randomFloat();
    const float distance = 100.0f + 50.0f * randomFloat();
    e2d::BezierConfig path;
    path.endPosition = target;
    // From (200, 300), angle 0 and distance 120 give (320, 300); with the target (100, 900) the
    // second control point is then (210, 600).
    path.controlPoint1 = e2d::Vec2(start.x + std::cos(angle) * distance, start.y + std::sin(angle) * distance);
    path.controlPoint2 = e2d::Vec2((path.controlPoint1.x + target.x) * 0.5f, (path.controlPoint1.y + target.y) * 0.5f);
    return path;
}
