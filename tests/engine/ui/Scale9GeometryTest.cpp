/*
 * Checks the arithmetic behind nine-slice images as plain function calls, with no scene or
 * renderer. computeScale9Cuts divides a frame, given where it lies in its atlas, into nine texture
 * rectangles, unstretched sizes and an offset for the centre. computeScale9Placements takes those
 * cuts and a content size and gives each cell a position, an anchor and two scales. The first test
 * checks cuts alone from a table; the later ones feed cuts into placements, so a wrong cut can
 * fail them too.
 */
#include "ui/Scale9Geometry.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace e2d::ui {
namespace {

constexpr float kTol = 1e-3f;

void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTol) << "x";
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTol) << "y";
    EXPECT_NEAR(actual.size.width, expected.size.width, kTol) << "width";
    EXPECT_NEAR(actual.size.height, expected.size.height, kTol) << "height";
}

void expectSize(const Size& actual, const Size& expected)
{
    EXPECT_NEAR(actual.width, expected.width, kTol) << "width";
    EXPECT_NEAR(actual.height, expected.height, kTol) << "height";
}

// Both sides must be positive: a cell can lose just one, as the top cell does when the centre has
// no width, and then has nothing to draw.
bool sliced(const Rect& r)
{
    return r.size.width > 0 && r.size.height > 0;
}

TEST(Scale9Geometry, CutsFramesIntoNineCells)
{
    struct Case
    {
        const char* name;
        Rect spriteRect;
        bool rotated;
        // From the middle of the untrimmed image to the middle of the visible part. In the trimmed
        // case the visible part spans x 40..90, so 65 - 50 gives 15.
        Vec2 offset;
        Size untrimmed;
        // The centre cell's rectangle in the untrimmed image, not four border widths: Rect(30, 20,
        // 30, 20) in 90 x 60 leaves 90 - 30 - 30 = 30 points for the right column.
        Rect insets;
        bool ninePatch;
        // Expected texture rectangles; nullopt where the cell gets no slice.
        std::vector<std::pair<Scale9Cell, std::optional<Rect>>> cells;
        // Unstretched sizes in the untrimmed image, so the trimmed case keeps a 20 x 20 top left
        // although that corner has no slice. Nine-patch corners lose 1 point per axis here but 1.4
        // in the texture.
        Size topLeft, centre, bottomRight;
        // How far the visible middle of the centre cell lies from its full middle. Trimmed, the
        // cell spans x 20..80 but shows 40..80, so 60 - 50 = 10.
        Vec2 centreOffset;
    };
    // Rectangles of a rotated frame keep the image's own width and height; only the origin is
    // mapped. The rotated centre, image x 30..60 and y 20..40, starts at x = 10 + 60 - 40 = 30, y
    // = 5 + 30 = 35. Nine-patch cells give up 1.4 on their outer edges only, so 1.4 + 28.6 still
    // meets the centre at 30.
    const std::vector<Case> cases = {
        {"default thirds of a 90 x 60 frame at (10, 5) in its atlas",
         Rect(10, 5, 90, 60),
         false,
         Vec2::ZERO,
         Size(90, 60),
         Rect(30, 20, 30, 20),
         false,
         {{kTopLeft, Rect(10, 5, 30, 20)},
          {kTop, Rect(40, 5, 30, 20)},
          {kCentre, Rect(40, 25, 30, 20)},
          {kRight, Rect(70, 25, 30, 20)},
          {kBottomRight, Rect(70, 45, 30, 20)}},
         Size(30, 20),
         Size(30, 20),
         Size(30, 20),
         Vec2::ZERO},
        {"rotated: (x, y) of the image lies at (origin x + H - y, origin y + x)",
         Rect(10, 5, 90, 60),
         true,
         Vec2::ZERO,
         Size(90, 60),
         Rect(30, 20, 30, 20),
         false,
         {{kTopLeft, Rect(50, 5, 30, 20)},
          {kCentre, Rect(30, 35, 30, 20)},
          {kBottomRight, Rect(10, 65, 30, 20)},
          {kTopRight, Rect(50, 65, 30, 20)}},
         Size(30, 20),
         Size(30, 20),
         Size(30, 20),
         Vec2::ZERO},
        // Untrimmed 100 x 80; the visible 50 x 60 starts at (40, 10) in it, cutting into the
        // centre column, so the centre moves 10 points right.
        {"trimmed into the centre",
         Rect(100, 200, 50, 60),
         false,
         Vec2(15, 0),
         Size(100, 80),
         Rect(20, 20, 60, 40),
         false,
         {{kTopLeft, std::nullopt},
          {kLeft, std::nullopt},
          {kTop, Rect(100, 200, 40, 10)},
          {kCentre, Rect(100, 210, 40, 40)},
          {kRight, Rect(140, 210, 10, 40)},
          {kBottom, Rect(100, 250, 40, 10)}},
         Size(20, 20),
         Size(60, 40),
         Size(20, 20),
         Vec2(10, 0)},
        {"nine-patch: outer cells pulled in off the marker border",
         Rect(0, 0, 90, 60),
         false,
         Vec2::ZERO,
         Size(90, 60),
         Rect(30, 20, 30, 20),
         true,
         {{kTopLeft, Rect(1.4f, 1.4f, 28.6f, 18.6f)},
          {kTop, Rect(30, 1.4f, 30, 18.6f)},
          {kLeft, Rect(1.4f, 20, 28.6f, 20)},
          {kCentre, Rect(30, 20, 30, 20)},
          {kBottomRight, Rect(60, 40, 28.6f, 18.6f)}},
         Size(29, 19),
         Size(30, 20),
         Size(29, 19),
         Vec2::ZERO},
        {"nine-patch, rotated",
         Rect(0, 0, 90, 60),
         true,
         Vec2::ZERO,
         Size(90, 60),
         Rect(30, 20, 30, 20),
         true,
         {{kTopLeft, Rect(40, 1.4f, 28.6f, 18.6f)}, {kBottomLeft, Rect(1.4f, 1.4f, 28.6f, 18.6f)}},
         Size(29, 19),
         Size(30, 20),
         Size(29, 19),
         Vec2::ZERO},
        {"a centre of zero width leaves no centre, top or bottom slice",
         Rect(0, 0, 90, 60),
         false,
         Vec2::ZERO,
         Size(90, 60),
         Rect(30, 20, 0, 20),
         false,
         {{kCentre, std::nullopt},
          {kTop, std::nullopt},
          {kBottom, std::nullopt},
          {kLeft, Rect(0, 20, 30, 20)},
          {kRight, Rect(30, 20, 60, 20)}},
         Size(30, 20),
         Size(0, 20),
         Size(60, 20),
         Vec2::ZERO},
        {"a corner of zero size gets no slice",
         Rect(0, 0, 90, 60),
         false,
         Vec2::ZERO,
         Size(90, 60),
         Rect(0, 0, 60, 40),
         false,
         {{kTopLeft, std::nullopt}, {kTop, std::nullopt}, {kCentre, Rect(0, 0, 60, 40)}},
         Size(0, 0),
         Size(60, 40),
         Size(30, 20),
         Vec2::ZERO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Scale9Cuts cuts =
            computeScale9Cuts(c.spriteRect, c.rotated, c.offset, c.untrimmed, c.insets, c.ninePatch);
        for (const auto& [cell, expected] : c.cells)
        {
            SCOPED_TRACE(::testing::Message() << "cell " << cell);
            // A missing slice may be any rectangle without area, so only that is checked; the
            // continue keeps the empty optional from being dereferenced.
            if (!expected)
            {
                EXPECT_FALSE(sliced(cuts.cells[cell])) << ::testing::PrintToString(cuts.cells[cell]);
                continue;
            }
            expectRect(cuts.cells[cell], *expected);
        }
        expectSize(cuts.topLeftSize, c.topLeft);
        expectSize(cuts.centreSize, c.centre);
        expectSize(cuts.bottomRightSize, c.bottomRight);
        EXPECT_NEAR(cuts.centreOffset.x, c.centreOffset.x, kTol);
        EXPECT_NEAR(cuts.centreOffset.y, c.centreOffset.y, kTol);
    }
}

// Columns are 30 wide and rows 20 high, so for a content size W x H the centre scales are (W - 60)
// / 30 and (H - 40) / 20.
Scale9Cuts thirds()
{
    return computeScale9Cuts(Rect(0, 0, 90, 60), false, Vec2::ZERO, Size(90, 60), Rect(30, 20, 30, 20), false);
}

TEST(Scale9Geometry, ContentOfTheImageSizeReproducesTheImage)
{
    const auto p = computeScale9Placements(Size(90, 60), thirds());
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        SCOPED_TRACE(cell);
        EXPECT_FLOAT_EQ(p[cell].scaleX, 1.0f);
        EXPECT_FLOAT_EQ(p[cell].scaleY, 1.0f);
    }
    // Anchor (1, 1) puts the cell's top right corner on the centre's bottom left corner.
    // Placements count y upwards, which is why the top row sits at 60 - 20 = 40.
    EXPECT_EQ(p[kBottomLeft].position, Vec2(30, 20));
    EXPECT_EQ(p[kBottomLeft].anchor, Vec2(1, 1));
    EXPECT_EQ(p[kTopRight].position, Vec2(60, 40));
    EXPECT_EQ(p[kTopRight].anchor, Vec2(0, 0));
    EXPECT_EQ(p[kCentre].position, Vec2(45, 30));
    EXPECT_EQ(p[kTop].position, Vec2(45, 40));
    EXPECT_EQ(p[kRight].position, Vec2(60, 30));
}

TEST(Scale9Geometry, StretchesEdgesAlongOneAxisAndTheCentreAlongBoth)
{
    const auto p = computeScale9Placements(Size(150, 100), thirds());
    EXPECT_FLOAT_EQ(p[kCentre].scaleX, 3.0f);
    EXPECT_FLOAT_EQ(p[kCentre].scaleY, 3.0f);
    EXPECT_FLOAT_EQ(p[kTop].scaleX, 3.0f);
    EXPECT_FLOAT_EQ(p[kTop].scaleY, 1.0f);
    EXPECT_FLOAT_EQ(p[kLeft].scaleX, 1.0f);
    EXPECT_FLOAT_EQ(p[kLeft].scaleY, 3.0f);
    // The bottom left corner keeps its 30 x 20 and the centre grows to 90 x 60: 30 + 90 = 120, 20
    // + 60 = 80.
    EXPECT_EQ(p[kTopRight].position, Vec2(120, 80));

    // Below the corners' sum the scales go negative and the corners overlap.
    const auto small = computeScale9Placements(Size(40, 30), thirds());
    EXPECT_LT(small[kCentre].scaleX, 0.0f);
    EXPECT_LT(small[kCentre].scaleY, 0.0f);
    EXPECT_LT(small[kTopRight].position.x, small[kTopLeft].position.x);
}

TEST(Scale9Geometry, TrimmedCentreMovesWithTheStretch)
{
    const Scale9Cuts cuts =
        computeScale9Cuts(Rect(100, 200, 50, 60), false, Vec2(15, 0), Size(100, 80), Rect(20, 20, 60, 40), false);
    const auto p = computeScale9Placements(Size(200, 100), cuts);
    // h = (200 - 40) / 60; the 10-point offset is stretched with it.
    const float h = 160.0f / 60.0f;
    // Left column 20, half the stretched centre 160 / 2 = 80, then the offset 10 * 8 / 3, about
    // 26.67. The top cell gets the same x because trimming cuts its column equally.
    EXPECT_NEAR(p[kCentre].position.x, 20 + 80 + h * 10, kTol);
    EXPECT_NEAR(p[kTop].position.x, 20 + 80 + h * 10, kTol);
    EXPECT_NEAR(p[kCentre].position.y, 50, kTol);
}

TEST(Scale9Geometry, ZeroCentreStretchesNothingAndStaysFinite)
{
    // Zero-width centre: the far column sits at the end of the stretchable width.
    const Scale9Cuts wide =
        computeScale9Cuts(Rect(0, 0, 90, 60), false, Vec2::ZERO, Size(90, 60), Rect(30, 20, 0, 20), false);
    const auto p = computeScale9Placements(Size(120, 60), wide);
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        SCOPED_TRACE(cell);
        // Dividing the stretchable space by a centre of width 0 would give infinity or NaN and
        // carry it into the positions.
        EXPECT_TRUE(std::isfinite(p[cell].position.x) && std::isfinite(p[cell].position.y));
        EXPECT_TRUE(std::isfinite(p[cell].scaleX) && std::isfinite(p[cell].scaleY));
    }
    EXPECT_FLOAT_EQ(p[kCentre].scaleX, 0.0f);
    // The right column is 90 - 30 - 0 = 60 wide, so starting at 60 it ends exactly at the
    // content's right edge, 120.
    EXPECT_FLOAT_EQ(p[kRight].position.x, 30 + (120 - 30 - 60));
    EXPECT_FLOAT_EQ(p[kTopRight].position.x, 60);

    // Zero-height centre, the same along y.
    const Scale9Cuts flat =
        computeScale9Cuts(Rect(0, 0, 90, 60), false, Vec2::ZERO, Size(90, 60), Rect(30, 20, 30, 0), false);
    const auto q = computeScale9Placements(Size(90, 100), flat);
    EXPECT_FLOAT_EQ(q[kCentre].scaleY, 0.0f);
    EXPECT_TRUE(std::isfinite(q[kTopLeft].position.y));
    EXPECT_FLOAT_EQ(q[kTopLeft].position.y, 40 + (100 - 20 - 40));
}

} // namespace
} // namespace e2d::ui
