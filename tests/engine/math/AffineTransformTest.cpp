/*
 * Checks the 2D affine transform functions on points and rectangles whose results can be worked
 * out by hand. The six initialisers are a, b, c, d, tx and ty, and a point maps to x' = a*x + c*y
 * + tx and y' = b*x + d*y + ty. Point and rectangle results go through the expectNear overloads,
 * because rotation by kPi / 2 is not exact in floats.
 */
#include "math/AffineTransform.h"

#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{


void expectNear(const e2d::Vec2& actual, const e2d::Vec2& expected, float tolerance = 1e-5f)
{
    EXPECT_TRUE(actual.fuzzyEquals(expected, tolerance))
        << ::testing::PrintToString(actual) << " vs " << ::testing::PrintToString(expected);
}

void expectNear(const e2d::Rect& actual, const e2d::Rect& expected, float tolerance = 1e-4f)
{
    // A NaN width or height fails too, because a comparison with NaN is false.
    EXPECT_TRUE(actual.origin.fuzzyEquals(expected.origin, tolerance) &&
                std::fabs(actual.size.width - expected.size.width) <= tolerance &&
                std::fabs(actual.size.height - expected.size.height) <= tolerance)
        << ::testing::PrintToString(actual) << " vs " << ::testing::PrintToString(expected);
}

} // namespace

TEST(AffineTransform, RotatingIdentityByQuarterTurnMapsXToY)
{
    const e2d::AffineTransform t = e2d::AffineTransformRotate(e2d::AffineTransform::IDENTITY, e2d::kPi / 2);
    expectNear(e2d::PointApplyAffineTransform(e2d::Vec2(1.0f, 0.0f), t), e2d::Vec2(0.0f, 1.0f));
    expectNear(e2d::PointApplyAffineTransform(e2d::Vec2(0.0f, 1.0f), t), e2d::Vec2(-1.0f, 0.0f));
}

TEST(AffineTransform, TranslateAndRotateApplyInTheTransformsOwnSpace)
{
    e2d::AffineTransform t = e2d::AffineTransformTranslate(e2d::AffineTransform::IDENTITY, 10.0f, 0.0f);
    t = e2d::AffineTransformRotate(t, e2d::kPi / 2);
    // Rotation happens about the translated origin; a later translation moves along the rotated x axis.
    expectNear(e2d::PointApplyAffineTransform(e2d::Vec2(1.0f, 0.0f), t), e2d::Vec2(10.0f, 1.0f));
    // Local x now points along y, so the origin goes from (10, 0) to (10, 2).
    t = e2d::AffineTransformTranslate(t, 2.0f, 0.0f);
    expectNear(e2d::PointApplyAffineTransform(e2d::Vec2::ZERO, t), e2d::Vec2(10.0f, 2.0f));
}

TEST(AffineTransform, ConcatAppliesFirstThenSecond)
{
    const e2d::AffineTransform scale{2.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f};
    const e2d::AffineTransform move{1.0f, 0.0f, 0.0f, 1.0f, 5.0f, -1.0f};
    const e2d::Vec2 p(1.0f, 1.0f);
    // Scaling first takes (1, 1) to (2, 3), and the move gives (7, 2). Moving first gives (6, 0),
    // which scales to (12, 0).
    expectNear(e2d::PointApplyAffineTransform(p, e2d::AffineTransformConcat(scale, move)), e2d::Vec2(7.0f, 2.0f));
    expectNear(e2d::PointApplyAffineTransform(p, e2d::AffineTransformConcat(move, scale)), e2d::Vec2(12.0f, 0.0f));
}

TEST(AffineTransform, InvertUndoesTheTransformAndSingularGivesNonFinite)
{
    e2d::AffineTransform t{2.0f, 0.5f, -1.0f, 1.5f, 3.0f, -4.0f};
    const e2d::AffineTransform inv = e2d::AffineTransformInvert(t);
    const e2d::Vec2 p(7.0f, -2.0f);
    // The transform takes (7, -2) to (19, -3.5), and the inverse has to bring it back.
    expectNear(e2d::PointApplyAffineTransform(e2d::PointApplyAffineTransform(p, t), inv), p);

    // The determinant is 1*4 - 2*2 = 0. A caller learns of it only by testing the result for
    // finite values.
    const e2d::AffineTransform singular = e2d::AffineTransformInvert({1.0f, 2.0f, 2.0f, 4.0f, 0.0f, 0.0f});
    EXPECT_FALSE(std::isfinite(singular.a));
}

TEST(AffineTransform, RectBoundsCoverTheTransformedCorners)
{
    const e2d::Rect r(0.0f, 0.0f, 4.0f, 2.0f);
    const e2d::AffineTransform rotate = e2d::AffineTransformRotate(e2d::AffineTransform::IDENTITY, e2d::kPi / 2);
    // The corner (4, 2) turns to (-2, 4), so the bounds run from -2 to 0 and from 0 to 4.
    expectNear(e2d::RectApplyAffineTransform(r, rotate), e2d::Rect(-2.0f, 0.0f, 2.0f, 4.0f));
    const e2d::AffineTransform mirror{-1.0f, 0.0f, 0.0f, 1.0f, 10.0f, 0.0f};
    // Here x becomes 10 - x, so 0 to 4 turns into 6 to 10 and the width stays positive.
    expectNear(e2d::RectApplyAffineTransform(r, mirror), e2d::Rect(6.0f, 0.0f, 4.0f, 2.0f));

    // The matrix form agrees with the affine form for the same 2D transform.
    e2d::Mat4 m;
    e2d::Mat4::createTranslation(3.0f, 5.0f, 7.0f, &m);
    // Storage is column by column, so these four entries form a quarter turn while the translation
    // stays in entries 12 to 14. With x' = 3 - y and y' = 5 + x the bounds are 1 to 3 and 5 to 9.
    m.m[0] = 0.0f;
    m.m[1] = 1.0f;
    m.m[4] = -1.0f;
    m.m[5] = 0.0f;
    const e2d::Rect expected = e2d::RectApplyAffineTransform(r, e2d::GLToCGAffine(m.m));
    expectNear(e2d::RectApplyTransform(r, m), expected);
    expectNear(expected, e2d::Rect(1.0f, 5.0f, 2.0f, 4.0f));
}
