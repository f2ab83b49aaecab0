/*
 * Builds rotations from an axis and an angle or from a matrix, leaving the matrix case to
 * Mat4::decompose and the length rule to the shared normalizeComponents.
 */
#include "math/Quaternion.h"

#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "math/Normalize.h"

#include <cmath>

namespace e2d
{

Quaternion::Quaternion(const Vec3& axis, float angle)
{
    createFromAxisAngle(axis, angle, this);
}

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* out)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    Vec3 n(axis);
    // A zero axis stays zero here, so the result is then (0, 0, 0, cos h).
    n.normalize();
    out->set(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void Quaternion::createFromRotationMatrix(const Mat4& matrix, Quaternion* out)
{
    (void)matrix.decompose(nullptr, out, nullptr);
}

void Quaternion::normalize()
{
    detail::normalizeComponents({&x, &y, &z, &w}, MathUtil::kQuaternionTolerance);
}

const Quaternion Quaternion::IDENTITY(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace e2d
