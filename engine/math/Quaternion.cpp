#include "math/Quaternion.h"

#include "math/Mat4.h"
#include "math/MathUtil.h"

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
    n.normalize();
    out->set(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void Quaternion::createFromRotationMatrix(const Mat4& matrix, Quaternion* out)
{
    (void)matrix.decompose(nullptr, out, nullptr);
}

void Quaternion::normalize()
{
    float n = x * x + y * y + z * z + w * w;
    // Already unit length: keep the bits as they are.
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < MathUtil::kQuaternionTolerance)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

const Quaternion Quaternion::IDENTITY(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace e2d
