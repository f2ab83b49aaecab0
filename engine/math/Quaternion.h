#pragma once

#include "math/Vec3.h"

namespace e2d
{

class Mat4;

// A rotation as a quaternion; w is the scalar part.
class Quaternion
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // A rotation of angle radians about axis.
    Quaternion(const Vec3& axis, float angle);

    void set(float xx, float yy, float zz, float ww)
    {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }

    // The axis is normalised first; with h = angle / 2 the result is (axis * sin h, cos h).
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* out);
    // The rotation part of matrix; out is left as it is when the matrix has a zero scale.
    static void createFromRotationMatrix(const Mat4& matrix, Quaternion* out);

    // Leaves the quaternion unchanged when its squared length is exactly 1 or its length is below 1e-6.
    void normalize();

    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

    static const Quaternion IDENTITY;
};

} // namespace e2d
