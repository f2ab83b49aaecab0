/*
 * Applies, combines and inverts 2D affine transforms. Points are mapped directly; rectangles are
 * mapped corner by corner and then enclosed in an upright box by a shared helper. The functions
 * return new values and leave their inputs unchanged.
 */
#include "math/AffineTransform.h"

#include "math/Mat4.h"

#include <algorithm>

#include <cmath>

namespace e2d
{

namespace
{

// The corners may come in any order: the extremes are taken per axis, so finite input never gives
// a negative width or height.
Rect boundsOf(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

const AffineTransform AffineTransform::IDENTITY{};

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    return Vec2(static_cast<float>(static_cast<double>(t.a) * x + static_cast<double>(t.c) * y + t.tx),
                static_cast<float>(static_cast<double>(t.b) * x + static_cast<double>(t.d) * y + t.ty));
}

// The box can grow or swap sides under rotation. A quarter turn (a 0, b 1, c -1, d 0) of a
// rectangle at the origin, 2 wide and 1 high, gives x from -1 to 0 and y from 0 to 2.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMinY();
    const float top = rect.getMaxY();
    return boundsOf(PointApplyAffineTransform(Vec2(left, bottom), t), PointApplyAffineTransform(Vec2(right, bottom), t),
                    PointApplyAffineTransform(Vec2(left, top), t), PointApplyAffineTransform(Vec2(right, top), t));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMinY();
    const float top = rect.getMaxY();
    auto corner = [&transform](float x, float y)
    {
        // Passing w = 1 makes the translation count. The resulting z is dropped and there is no
        // perspective divide.
        Vec3 out;
        transform.transformVector(x, y, 0.0f, 1.0f, &out);
        return Vec2(out.x, out.y);
    };
    return boundsOf(corner(left, bottom), corner(right, bottom), corner(left, top), corner(right, top));
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float dx, float dy)
{
    // The offset goes through the linear part first: with a scale of 2, dx = 3 adds 6 to tx.
    return {t.a, t.b, t.c, t.d, t.tx + t.a * dx + t.c * dy, t.ty + t.b * dx + t.d * dy};
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle)
{
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    // The same as concatenating the rotation and then t, which is why tx and ty stay as they are.
    return {k * t.a + s * t.c, k * t.b + s * t.d, k * t.c - s * t.a, k * t.d - s * t.b, t.tx, t.ty};
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // Order matters. Scaling by 2 and then moving by 5 takes x = 1 to 7; swapping the arguments
    // gives 12.
    return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    // Float division: a zero determinant gives infinities, never a trap.
    const float det = 1.0f / (t.a * t.d - t.b * t.c);
    // Here det already holds the reciprocal of the determinant. For a scale of 2 with tx = 6 it is
    // 0.25, giving a = 0.5 and tx = -3, which undoes 2x + 6.
    return {
        det * t.d, -det * t.b, -det * t.c, det * t.a, det * (t.c * t.ty - t.d * t.tx), det * (t.b * t.tx - t.a * t.ty)};
}

AffineTransform GLToCGAffine(const float* m)
{
    // Reads up to index 13, so m needs at least 14 floats; the z terms are ignored.
    return {m[0], m[1], m[4], m[5], m[12], m[13]};
}

} // namespace e2d
