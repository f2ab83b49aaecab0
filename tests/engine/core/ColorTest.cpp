/*
 * Checks how the byte and float colour types convert into and compare with one another. Building a
 * Color4B from a Color4F scales by 255, truncates and clamps, while comparing the two truncates
 * without clamping, so a float above 1 converts to 255 yet is unequal to it. The table-driven
 * tests name the current row through SCOPED_TRACE, so a failure tells which row it came from.
 */
#include "core/Color.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(Color, FloatToByteTruncatesInRangeAndClampsOutside)
{
    struct Case
    {
        const char* name;
        e2d::Color4F in;
        e2d::Color4B out;
    };
    // Channels are scaled by 255 and cut, not rounded: 0.999 gives 254.745 and so 254, and 0.0039
    // gives 0.9945 and so 0. 1.004 is the tight upper case: it scales to 256.02, which would wrap
    // to 0 in a byte if it were not clamped. NaN needs its own outcome because it fails both range
    // comparisons.
    const Case kCases[] = {
        {"in range truncates", {1.0f, 0.5f, 0.999f, 0.0f}, {255, 127, 254, 0}},
        {"just under a step", {0.0039f, 0.0078f, 0.99f, 0.2f}, {0, 1, 252, 51}},
        {"above one clamps", {1.5f, 2.0f, 1000.0f, 1.004f}, {255, 255, 255, 255}},
        {"huge values clamp", {3e38f, kInf, 1e20f, 1e10f}, {255, 255, 255, 255}},
        {"negative clamps to zero", {-0.5f, -1e30f, -kInf, -0.001f}, {0, 0, 0, 0}},
        {"NaN becomes zero", {kNaN, 1.0f, kNaN, 1.0f}, {0, 255, 0, 255}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e2d::Color4B(c.in), c.out);
    }
}

TEST(Color, ByteEqualsFloatWhenTruncatedChannelsMatch)
{
    EXPECT_TRUE(e2d::Color4B(255, 0, 0, 255) == e2d::Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(e2d::Color4B(127, 0, 0, 0) == e2d::Color4F(0.5f, 0.0f, 0.0f, 0.0f));
    // 1.5 scales to 382, which is compared as it is. The converting constructor would clamp it to
    // 255 and make the two equal.
    EXPECT_TRUE(e2d::Color4B(255, 255, 255, 255) != e2d::Color4F(1.5f, 1.0f, 1.0f, 1.0f));
    // Far out of range or NaN compares unequal without an integer conversion.
    EXPECT_FALSE(e2d::Color4B(255, 255, 255, 255) == e2d::Color4F(1e30f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(e2d::Color4B(0, 0, 0, 0) == e2d::Color4F(kNaN, 0.0f, 0.0f, 0.0f));
    // 0.004 scales to 1.02, just enough to reach byte 1 and differ from 0.
    EXPECT_TRUE(e2d::Color4B(0, 0, 0, 0) != e2d::Color4F(0.0f, 0.0f, 0.0f, 0.004f));
}

TEST(Color, ThreeAndFourByteConversionsDropAndRestoreAlpha)
{
    const e2d::Color3B rgb(e2d::Color4B(10, 20, 30, 40));
    EXPECT_EQ(rgb, e2d::Color3B(10, 20, 30));
    // The 40 is lost on the way through Color3B, so alpha comes back as 255, fully opaque.
    EXPECT_EQ(e2d::Color4B(rgb), e2d::Color4B(10, 20, 30, 255));
    EXPECT_NE(e2d::Color4B(10, 20, 30, 40), e2d::Color4B(10, 20, 30, 41));
    EXPECT_NE(e2d::Color3B(10, 20, 30), e2d::Color3B(10, 21, 30));
}

TEST(Color, ConstantsAgreeAcrossTheThreeTypes)
{
    struct Case
    {
        const char* name;
        e2d::Color3B rgb;
        e2d::Color4B rgba;
        e2d::Color4F floats;
    };
    const Case kCases[] = {
        {"white", e2d::Color3B::WHITE, e2d::Color4B::WHITE, e2d::Color4F::WHITE},
        {"yellow", e2d::Color3B::YELLOW, e2d::Color4B::YELLOW, e2d::Color4F::YELLOW},
        {"green", e2d::Color3B::GREEN, e2d::Color4B::GREEN, e2d::Color4F::GREEN},
        {"blue", e2d::Color3B::BLUE, e2d::Color4B::BLUE, e2d::Color4F::BLUE},
        {"red", e2d::Color3B::RED, e2d::Color4B::RED, e2d::Color4F::RED},
        {"magenta", e2d::Color3B::MAGENTA, e2d::Color4B::MAGENTA, e2d::Color4F::MAGENTA},
        {"black", e2d::Color3B::BLACK, e2d::Color4B::BLACK, e2d::Color4F::BLACK},
        {"orange", e2d::Color3B::ORANGE, e2d::Color4B::ORANGE, e2d::Color4F::ORANGE},
        {"gray", e2d::Color3B::GRAY, e2d::Color4B::GRAY, e2d::Color4F::GRAY},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Widening sets alpha to 255, so this also requires the Color4B constant to be opaque.
        EXPECT_EQ(e2d::Color4B(c.rgb), c.rgba);
        // The float forms are within a byte step: orange's green is 0.5 for 127, gray is 0.65 for 166.
        EXPECT_NEAR(c.floats.r * 255.0f, c.rgba.r, 1.0f);
        EXPECT_NEAR(c.floats.g * 255.0f, c.rgba.g, 1.0f);
        EXPECT_NEAR(c.floats.b * 255.0f, c.rgba.b, 1.0f);
        EXPECT_EQ(c.floats.a, 1.0f);
    }
    EXPECT_EQ(e2d::Color3B::ORANGE, e2d::Color3B(255, 127, 0));
    EXPECT_EQ(e2d::Color3B::GRAY, e2d::Color3B(166, 166, 166));
    EXPECT_EQ(e2d::Color4F::BLACK, e2d::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
}
