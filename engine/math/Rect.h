#pragma once

#include "math/Size.h"
#include "math/Vec2.h"

namespace e2d
{

// An axis-aligned rectangle: origin is the bottom-left corner. All four edges belong to it.
class Rect
{
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}

    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }

    // Origins equal by Vec2::equals and both size components within FLT_EPSILON.
    bool equals(const Rect& rect) const;
    // Edges included; a rectangle with a negative width or height contains no point.
    bool containsPoint(const Vec2& point) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const Rect& rect) const;

    static const Rect ZERO;
};

} // namespace e2d
