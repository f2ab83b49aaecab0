/*
 * Compares rectangles within a tolerance and tests points and other rectangles against their
 * edges.
 */
#include "math/Rect.h"

#include <cfloat>
#include <cmath>

namespace e2d
{

bool Rect::equals(const Rect& rect) const
{
    return origin.equals(rect.origin) && std::fabs(size.width - rect.size.width) < FLT_EPSILON &&
           std::fabs(size.height - rect.size.height) < FLT_EPSILON;
}

bool Rect::containsPoint(const Vec2& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const
{
    // Two rectangles miss each other only if one ends before the other begins on some axis; x
    // ranges 0..10 and 10..20 still meet.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

} // namespace e2d
