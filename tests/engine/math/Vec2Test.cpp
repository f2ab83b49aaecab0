/*
 * Checks two-component vector maths, with most weight on the values that normalising must not
 * touch. Comparison comes in three strengths here: within a tolerance, by operator, and bit for
 * bit.
 */
#include "math/Vec2.h"
#include "math/MathUtil.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{


// Comparing bytes is stricter than comparing floats: 0 and -0 are equal as numbers but differ
// here.
bool sameBits(const e2d::Vec2& a, const e2d::Vec2& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

TEST(Vec2, EqualsToleratesLessThanEpsilon)
{
    EXPECT_TRUE(e2d::Vec2(0.0f, 0.0f).equals(e2d::Vec2(1e-8f, 0.0f)));
    EXPECT_TRUE(e2d::Vec2(5.0f, -3.0f).equals(e2d::Vec2(5.0f, -3.0f)));
    EXPECT_FALSE(e2d::Vec2(0.0f, 0.0f).equals(e2d::Vec2(1e-6f, 0.0f)));
    EXPECT_FALSE(e2d::Vec2(0.0f, 0.0f).equals(e2d::Vec2(0.0f, -1e-6f)));
    // The operator is stricter than equals: this same 1e-8 difference was accepted above.
    EXPECT_FALSE(e2d::Vec2(0.0f, 0.0f) == e2d::Vec2(1e-8f, 0.0f));
}

TEST(Vec2, NormalizeKeepsZeroAndUnitVectorsAndScalesTheRest)
{
    e2d::Vec2 zero;
    zero.normalize();
    EXPECT_EQ(zero, e2d::Vec2::ZERO);

    // Squaring 1e-38 underflows to zero in float, so no usable length exists and the vector must
    // come back as it was.
    e2d::Vec2 tiny(1e-38f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(tiny, e2d::Vec2(1e-38f, 0.0f));

    // 0.6^2 + 0.8^2 rounds to exactly 1 in float: the vector must keep its bits.
    const e2d::Vec2 unit(0.6f, 0.8f);
    ASSERT_EQ(unit.x * unit.x + unit.y * unit.y, 1.0f);
    EXPECT_TRUE(sameBits(unit.getNormalized(), unit));

    const e2d::Vec2 n = e2d::Vec2(3.0f, 4.0f).getNormalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_FLOAT_EQ(e2d::Vec2(-7.0f, 2.0f).getNormalized().length(), 1.0f);
}

TEST(Vec2, LengthsAndDistances)
{
    const e2d::Vec2 a(1.0f, 2.0f);
    const e2d::Vec2 b(4.0f, 6.0f);
    // The difference is (3, 4), hence 5 and 25.
    EXPECT_FLOAT_EQ(a.distance(b), 5.0f);
    EXPECT_FLOAT_EQ(b.distance(a), 5.0f);
    EXPECT_FLOAT_EQ(a.distanceSquared(b), 25.0f);
    EXPECT_FLOAT_EQ(e2d::Vec2(3.0f, -4.0f).length(), 5.0f);
    EXPECT_FLOAT_EQ(a.dot(b), 16.0f);
    // 1*6 - 2*4 = -2; the sign flips if the operands are exchanged.
    EXPECT_FLOAT_EQ(a.cross(b), -2.0f);
}

TEST(Vec2, ArithmeticLerpAndRotation)
{
    // Scaling binds first: (1, 2) + (6, 10) - (2, 2) = (5, 10).
    EXPECT_EQ(e2d::Vec2(1.0f, 2.0f) + e2d::Vec2(3.0f, 5.0f) * 2.0f - e2d::Vec2(1.0f, 1.0f) / 0.5f,
              e2d::Vec2(5.0f, 10.0f));
    EXPECT_EQ(e2d::Vec2(0.0f, 0.0f).lerp(e2d::Vec2(10.0f, -4.0f), 0.25f), e2d::Vec2(2.5f, -1.0f));

    e2d::Vec2 p(2.0f, 1.0f);
    // Relative to the pivot the point is (1, 0); a quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    p.rotate(e2d::Vec2(1.0f, 1.0f), e2d::kPi / 2);
    EXPECT_TRUE(p.fuzzyEquals(e2d::Vec2(1.0f, 2.0f), 1e-6f)) << ::testing::PrintToString(p);

    EXPECT_FLOAT_EQ(e2d::Vec2(0.0f, 2.0f).getAngle(), e2d::kPi / 2);
    // The angle is signed: turning from +x to -y is clockwise, so it is negative.
    EXPECT_FLOAT_EQ(e2d::Vec2(1.0f, 0.0f).getAngle(e2d::Vec2(0.0f, -3.0f)), -e2d::kPi / 2);
}
