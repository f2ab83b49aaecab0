/*
 * Checks the text parsers for points, sizes and rectangles against tables that pair a text with
 * the numbers it must give. A text that does not fit the form must give zeros, not an error.
 * Points and sizes run through one table, so both must accept and refuse the same texts.
 */
#include "core/GeometryText.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{

using e2d::Rect;
using e2d::Size;
using e2d::Vec2;

struct PairCase
{
    const char* text;
    float a;
    float b;
};

TEST(GeometryText, PointAndSizeReadTheTwoNumbersOfTheForm)
{
    // Text outside the braces is ignored, parts that are not numbers read as 0, and a value beyond
    // the float range stops at the largest float: 1e300 gives FLT_MAX.
    const PairCase kCases[] = {
        {"{3,4}", 3, 4},
        {"{ 10, 20}", 10, 20},
        {"{-1.5,2.25}", -1.5f, 2.25f},
        {"x{3,4}y", 3, 4},
        {"{3,4}}", 3, 4},
        {"{1.123456789,0}", 1.1234567f, 0},
        {"{a,b}", 0, 0},
        {"{1e300,-1e300}", FLT_MAX, -FLT_MAX},
        // Every malformed form reads as zero.
        {"{3,4,5}", 0, 0},
        {"{3}", 0, 0},
        {"{,4}", 0, 0},
        {"{3,}", 0, 0},
        {"3,4", 0, 0},
        {"", 0, 0},
        {"{}", 0, 0},
        {"}3,4{", 0, 0},
        {"{{3,4}", 0, 0},
        {"{3,4", 0, 0},
    };
    for (const PairCase& c : kCases)
    {
        // Names the failing text, since all rows share the same checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(e2d::PointFromString(c.text), Vec2(c.a, c.b));
        const Size size = e2d::SizeFromString(c.text);
        EXPECT_EQ(size.width, c.a);
        EXPECT_EQ(size.height, c.b);
    }
}

struct RectCase
{
    const char* text;
    Rect rect;
};

TEST(GeometryText, RectReadsPointAndSizeForms)
{
    // One malformed inner pair spoils the whole rectangle: "{{1,2},{3}}" gives zero, not an origin
    // of 1,2.
    const RectCase kCases[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{{ 1.5, -2},{ 30, 40}}", Rect(1.5f, -2, 30, 40)},
        {"{{1,2},{3,4}}trailing", Rect(1, 2, 3, 4)},
        {"{{1,2},{3,4}", Rect::ZERO},
        {"{{1,2,3},{3,4}}", Rect::ZERO},
        {"{{1,2}{3,4}}", Rect::ZERO},
        {"{{1,2},{3}}", Rect::ZERO},
        {"{1,2,3,4}", Rect::ZERO},
        {"", Rect::ZERO},
        {"}}}", Rect::ZERO},
        // A third '}' ahead of the '{' takes the rest of the text as the content.
        {"}}}{{1,2},{3,4}", Rect(1, 2, 3, 4)},
    };
    for (const RectCase& c : kCases)
    {
        SCOPED_TRACE(c.text);
        const Rect r = e2d::RectFromString(c.text);
        EXPECT_EQ(r.origin, c.rect.origin);
        EXPECT_EQ(r.size.width, c.rect.size.width);
        EXPECT_EQ(r.size.height, c.rect.size.height);
    }
}

} // namespace
