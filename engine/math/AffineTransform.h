#pragma once

#include "math/Rect.h"
#include "math/Vec2.h"

namespace e2d
{

class Mat4;

// A 2D affine transform: maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static const AffineTransform IDENTITY;
};

// Evaluated in double precision and rounded to float at the end.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The axis-aligned bounds of the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// The same with the corners taken as (x, y, 0, 1) through the matrix.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
// The translation applied in t's own space.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float dx, float dy);
// The rotation (radians) applied in t's own space; the translation is unchanged.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
// t1 followed by t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// NOTE: a singular transform yields non-finite values.
AffineTransform AffineTransformInvert(const AffineTransform& t);
// The 2D part of a column-major matrix: a = m0, b = m1, c = m4, d = m5, tx = m12, ty = m13.
AffineTransform GLToCGAffine(const float* m);

} // namespace e2d
