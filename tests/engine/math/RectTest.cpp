/*
 * Fixes the edge rules of rectangles: borders count as inside, touching rectangles intersect, and
 * a negative size holds no points. Boundary cases step to the neighbouring float, so a comparison
 * that is too strict or too loose by the smallest amount fails.
 */
#include "math/Rect.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Rect, ContainsPointIncludesAllFourEdges)
{
    const e2d::Rect rect(10.0f, 20.0f, 30.0f, 40.0f);
    // The edges, 40 and 60, are read from the rectangle itself, so the edge points carry whatever
    // rounding its own maxima have.
    const float right = rect.getMaxX();
    const float top = rect.getMaxY();
    struct Case
    {
        const char* name;
        e2d::Vec2 point;
        bool inside;
    };
    const Case kCases[] = {
        {"centre", {25.0f, 40.0f}, true},
        {"bottom-left corner", {10.0f, 20.0f}, true},
        {"right edge", {right, 30.0f}, true},
        {"top edge", {15.0f, top}, true},
        {"top-right corner", {right, top}, true},
        {"a hair right", {std::nextafter(right, 100.0f), 30.0f}, false},
        {"a hair above", {15.0f, std::nextafter(top, 100.0f)}, false},
        {"a hair left", {std::nextafter(10.0f, 0.0f), 30.0f}, false},
        {"a hair below", {15.0f, std::nextafter(20.0f, 0.0f)}, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rect.containsPoint(c.point), c.inside);
    }
}

TEST(Rect, NegativeSizeContainsNothing)
{
    // The width of -5 puts the maximum x at 5, below the origin's 10, and no x is both at least 10
    // and at most 5. The samples lie outside, on both ends and in between, so swapping the ends
    // would be noticed.
    const e2d::Rect negativeWidth(10.0f, 0.0f, -5.0f, 10.0f);
    for (float x : {4.0f, 5.0f, 7.5f, 10.0f})
        EXPECT_FALSE(negativeWidth.containsPoint(e2d::Vec2(x, 5.0f))) << x;
    EXPECT_FALSE(e2d::Rect(0.0f, 10.0f, 10.0f, -5.0f).containsPoint(e2d::Vec2(5.0f, 7.0f)));
    // A zero-sized rectangle still holds its one point.
    EXPECT_TRUE(e2d::Rect::ZERO.containsPoint(e2d::Vec2::ZERO));
}

TEST(Rect, IntersectionCountsTouchingEdges)
{
    const e2d::Rect a(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        const char* name;
        e2d::Rect other;
        bool intersects;
    };
    const Case kCases[] = {
        {"overlapping", {5.0f, 5.0f, 10.0f, 10.0f}, true},
        {"inside", {2.0f, 2.0f, 1.0f, 1.0f}, true},
        {"enclosing", {-5.0f, -5.0f, 30.0f, 30.0f}, true},
        {"sharing the right edge", {10.0f, 0.0f, 5.0f, 10.0f}, true},
        {"sharing the bottom edge", {0.0f, -10.0f, 10.0f, 10.0f}, true},
        {"touching a corner", {10.0f, 10.0f, 1.0f, 1.0f}, true},
        {"a hair right", {std::nextafter(10.0f, 20.0f), 0.0f, 5.0f, 10.0f}, false},
        {"left", {-6.0f, 0.0f, 5.0f, 10.0f}, false},
        {"above", {0.0f, 11.0f, 5.0f, 5.0f}, false},
        {"below", {0.0f, -6.0f, 5.0f, 5.0f}, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.intersectsRect(c.other), c.intersects);
        // Intersection must not depend on which rectangle is asked, so each case also runs with
        // the roles exchanged.
        EXPECT_EQ(c.other.intersectsRect(a), c.intersects);
    }
}

TEST(Rect, EqualsToleratesLessThanEpsilonPerComponent)
{
    const e2d::Rect a(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(a.equals(e2d::Rect(e2d::Vec2(1.0f, 2.0f), e2d::Size(3.0f, 4.0f + 1e-7f))));
    // Floats near 3 are about 2.4e-7 apart, so adding 1e-6 moves the width by four steps, roughly
    // 9.5e-7, which must already count as different.
    EXPECT_FALSE(a.equals(e2d::Rect(1.0f, 2.0f, 3.0f + 1e-6f, 4.0f)));
    EXPECT_FALSE(a.equals(e2d::Rect(1.0f, 2.0f + 1e-6f, 3.0f, 4.0f)));
    EXPECT_TRUE(e2d::Size(0.0f, 1.0f).equals(e2d::Size(1e-8f, 1.0f)));
    EXPECT_FALSE(e2d::Size(0.0f, 1.0f).equals(e2d::Size(0.0f, 1.001f)));
}

TEST(Size, ArithmeticIsComponentWise)
{
    // Worked through: (6, 8) * 0.5 = (3, 4), less (0.5, 0.5), leaves (2.5, 3.5).
    const e2d::Size s = (e2d::Size(4.0f, 6.0f) + e2d::Size(2.0f, 2.0f)) * 0.5f - e2d::Size(1.0f, 1.0f) / 2.0f;
    EXPECT_TRUE(s.equals(e2d::Size(2.5f, 3.5f))) << ::testing::PrintToString(s);
}
