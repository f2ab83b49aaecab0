/*
 * Implements the cross product, difference, length and normalising of Vec3, passing the work to
 * MathUtil's array kernel and the shared length rule where they apply.
 */
#include "math/Vec3.h"

#include "math/MathUtil.h"
#include "math/Normalize.h"

#include <cmath>

namespace e2d
{

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* out)
{
    // Both inputs are copied before out is written, so out may be either one. UNIT_X x UNIT_Y has
    // z = 1 * 1 - 0 * 0 and gives UNIT_Z.
    const float av[3] = {a.x, a.y, a.z};
    const float bv[3] = {b.x, b.y, b.z};
    float result[3];
    MathUtil::crossVec3(av, bv, result);
    out->set(result[0], result[1], result[2]);
}

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* out)
{
    out->set(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Vec3::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Vec3::normalize()
{
    detail::normalizeComponents({&x, &y, &z}, MathUtil::kTolerance);
}

Vec3 Vec3::getNormalized() const
{
    Vec3 v(*this);
    v.normalize();
    return v;
}

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

} // namespace e2d
