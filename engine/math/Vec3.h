#pragma once

namespace e2d
{

// A 3D vector of floats: positions with depth, camera eye and axes.
class Vec3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz)
    {
        x = xx;
        y = yy;
        z = zz;
    }

    float dot(const Vec3& other) const { return x * other.x + y * other.y + z * other.z; }
    // out := a x b; out may be a or b.
    static void cross(const Vec3& a, const Vec3& b, Vec3* out);
    // out := a - b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* out);

    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }
    // Leaves the vector unchanged when its squared length is exactly 1 or its length is below 2e-37.
    void normalize();
    Vec3 getNormalized() const;

    Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

} // namespace e2d
