/*
 * Pins the numeric contract of quaternions and three-component vectors: which inputs get rescaled,
 * which come back unchanged, and which way a rotation turns.
 */
#include "math/Quaternion.h"

#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{


} // namespace

TEST(Quaternion, AxisAngleNormalisesTheAxisAndRotatesCounterClockwise)
{
    const e2d::Quaternion q(e2d::Vec3(0.0f, 0.0f, 5.0f), e2d::kPi / 2);
    // Half of pi/2 is pi/4, whose sine and cosine both equal sqrt(0.5). Had the axis kept its
    // length of 5, z would be five times larger.
    EXPECT_FLOAT_EQ(q.z, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(q.w, std::sqrt(0.5f));
    e2d::Mat4 m;
    e2d::Mat4::createRotation(q, &m);
    e2d::Vec3 p;
    m.transformVector(e2d::Vec3::UNIT_X, &p);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // A zero axis stays zero: no rotation part, only the scalar.
    const e2d::Quaternion none(e2d::Vec3::ZERO, 1.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_FLOAT_EQ(none.w, std::cos(0.5f));
}

TEST(Quaternion, NormalizeKeepsNearZeroAndUnitQuaternions)
{
    e2d::Quaternion tiny(1e-7f, 0.0f, 0.0f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(tiny, e2d::Quaternion(1e-7f, 0.0f, 0.0f, 0.0f));

    e2d::Quaternion unit;
    unit.normalize();
    EXPECT_EQ(unit, e2d::Quaternion::IDENTITY);

    // The length is sqrt(9 + 16) = 5, giving 3/5 and 4/5.
    e2d::Quaternion q(0.0f, 3.0f, 0.0f, 4.0f);
    q.normalize();
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

TEST(Vec3, NormalizeCrossAndSubtract)
{
    e2d::Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, e2d::Vec3::ZERO);
    EXPECT_FLOAT_EQ(e2d::Vec3(2.0f, 3.0f, 6.0f).getNormalized().length(), 1.0f);

    e2d::Vec3 out;
    e2d::Vec3::cross(e2d::Vec3::UNIT_X, e2d::Vec3::UNIT_Y, &out);
    EXPECT_EQ(out, e2d::Vec3::UNIT_Z);
    e2d::Vec3 a(1.0f, 2.0f, 3.0f);
    // Here a is both an operand and the output, so storing components before the last one is
    // computed would spoil the result: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    e2d::Vec3::cross(a, e2d::Vec3(4.0f, 5.0f, 6.0f), &a);
    EXPECT_EQ(a, e2d::Vec3(-3.0f, 6.0f, -3.0f));
    EXPECT_FLOAT_EQ(a.dot(e2d::Vec3(1.0f, 1.0f, 1.0f)), 0.0f);
    e2d::Vec3::subtract(e2d::Vec3(5.0f, 5.0f, 5.0f), e2d::Vec3(1.0f, 2.0f, 3.0f), &out);
    EXPECT_EQ(out, e2d::Vec3(4.0f, 3.0f, 2.0f));
}
