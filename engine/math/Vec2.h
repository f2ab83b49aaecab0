#pragma once

namespace e2d
{

// A 2D point or vector of floats: positions, anchor points, touch locations.
class Vec2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }

    float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    // The z component of the 3D cross product.
    float cross(const Vec2& other) const { return x * other.y - y * other.x; }

    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& other) const;
    float distanceSquared(const Vec2& other) const;

    // Leaves the vector unchanged when its squared length is exactly 1 or its length is below 2e-37.
    void normalize();
    Vec2 getNormalized() const;

    // Both components differ by less than FLT_EPSILON.
    bool equals(const Vec2& other) const;
    // Both components differ by at most variance.
    bool fuzzyEquals(const Vec2& other, float variance) const;

    // this + (target - this) * alpha.
    Vec2 lerp(const Vec2& target, float alpha) const;
    // Rotates this point about pivot by angle radians, counter-clockwise.
    void rotate(const Vec2& pivot, float angle);
    // The angle of the vector from the x axis, in radians (-pi, pi].
    float getAngle() const;
    // The signed angle from this vector to other, in radians.
    float getAngle(const Vec2& other) const;

    Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison; equals() is the tolerant one.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

} // namespace e2d
