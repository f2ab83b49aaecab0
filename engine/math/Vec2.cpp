/*
 * Holds the Vec2 operations that need roots, trigonometry or tolerances, and the named constants.
 * normalize and rotate change the vector in place, while getNormalized and the two-vector getAngle
 * work on copies.
 */
#include "math/Vec2.h"

#include "math/MathUtil.h"
#include "math/Normalize.h"

#include <cfloat>
#include <cmath>

namespace e2d
{

float Vec2::length() const
{
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& other) const
{
    return std::sqrt(distanceSquared(other));
}

float Vec2::distanceSquared(const Vec2& other) const
{
    const float dx = other.x - x;
    const float dy = other.y - y;
    return dx * dx + dy * dy;
}

void Vec2::normalize()
{
    detail::normalizeComponents({&x, &y}, MathUtil::kTolerance);
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

bool Vec2::equals(const Vec2& other) const
{
    // The tolerance is absolute: from 1 upwards neighbouring floats lie at least FLT_EPSILON
    // apart, so there only identical values pass.
    return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
}

bool Vec2::fuzzyEquals(const Vec2& other, float variance) const
{
    return std::fabs(x - other.x) <= variance && std::fabs(y - other.y) <= variance;
}

Vec2 Vec2::lerp(const Vec2& target, float alpha) const
{
    // alpha is not clamped: 0 gives this vector, 1 gives target, and 2 goes as far again beyond
    // it.
    return *this * (1.0f - alpha) + target * alpha;
}

void Vec2::rotate(const Vec2& pivot, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // Both offsets are taken before x is overwritten, since the new y needs the old x. Turning (2,
    // 0) by pi / 2 about (1, 0) has dx = 1, dy = 0 and gives about (1, 1).
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    x = dx * c - dy * s + pivot.x;
    y = dx * s + dy * c + pivot.y;
}

float Vec2::getAngle() const
{
    return std::atan2(y, x);
}

float Vec2::getAngle(const Vec2& other) const
{
    const Vec2 a = getNormalized();
    const Vec2 b = other.getNormalized();
    // Cross and dot stand for sine and cosine, so the sign survives: UNIT_X to UNIT_Y is atan2(1,
    // 0), or pi / 2, and the reverse is -pi / 2.
    const float angle = std::atan2(a.cross(b), a.dot(b));
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

} // namespace e2d
