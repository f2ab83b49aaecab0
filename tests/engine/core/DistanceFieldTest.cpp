/*
 * Checks a distance transform for anti-aliased images against an exhaustive search and against
 * values worked out by hand. Field turns a coverage function into an image, computes its gradients
 * and then the distances, all in the constructor, so a test only reads finished arrays. The arrays
 * are stored row by row, with pixel (x, y) at y * w + x. Small images keep the search over all
 * pixel pairs cheap.
 */
#include "core/DistanceField.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{

// The distance the transform leaves in an image without any coverage. bruteForce() starts from the
// same value so that the two agree there.
constexpr double kUnreached = 1000000.0;

// Members are initialised in the order they are declared, and the other arrays take their size
// from img. Moving w, h or img further down would size them from something not yet set.
struct Field
{
    int w;
    int h;
    std::vector<double> img;
    std::vector<double> gx;
    std::vector<double> gy;
    std::vector<int16_t> distx;
    std::vector<int16_t> disty;
    std::vector<double> dist;

    Field(int width, int height, const std::function<double(int, int)>& coverage)
        : w(width), h(height), img(static_cast<size_t>(w * h)), gx(img.size()), gy(img.size()), distx(img.size()),
          disty(img.size()), dist(img.size())
    {
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                img[static_cast<size_t>(y * w + x)] = coverage(x, y);
            }
        }
        // Has to come first, because the transform reads these gradients to place the edge inside
        // partly covered pixels.
        e2d::computeGradient(img.data(), w, h, gx.data(), gy.data());
        e2d::edtaa3(img.data(), gx.data(), gy.data(), w, h, distx.data(), disty.data(), dist.data());
    }

    // The nearest edge found by looking at every pixel that has coverage.
    double bruteForce(int p) const
    {
        const double a = img[static_cast<size_t>(p)];
        if (a >= 1.0)
        {
            return 0.0;
        }
        // A partly covered pixel holds an edge itself, so its own estimate is the first candidate;
        // an empty pixel has none yet.
        double best = a > 0.0 ? e2d::edgedf(gx[static_cast<size_t>(p)], gy[static_cast<size_t>(p)], a) : kUnreached;
        if (best <= 0.0)
        {
            return best;
        }
        for (int q = 0; q < w * h; ++q)
        {
            const double b = img[static_cast<size_t>(q)];
            if (q == p || b <= 0.0)
            {
                continue;
            }
            const int dx = p % w - q % w;
            const int dy = p / w - q / w;
            // Centre distance plus the offset of the edge within q. A full pixel 4 columns away
            // gives 4 + (-0.5) = 3.5, since its edge lies half a pixel nearer than its centre.
            best = std::min(best, std::sqrt(double(dx * dx + dy * dy)) + e2d::edgedf(dx, dy, std::min(b, 1.0)));
        }
        return best;
    }
};

// Coverage of a disk, by 8 x 8 supersampling of each pixel.
double diskCoverage(int x, int y, double cx, double cy, double r)
{
    int inside = 0;
    for (int sy = 0; sy < 8; ++sy)
    {
        for (int sx = 0; sx < 8; ++sx)
        {
            // Samples sit at the centres of an 8 x 8 grid: sx = 0 is at x + 0.0625 and sx = 7 at x
            // + 0.9375. With 16 of the 64 inside, the coverage is 0.25.
            const double px = x + (sx + 0.5) / 8.0 - cx;
            const double py = y + (sy + 0.5) / 8.0 - cy;
            inside += px * px + py * py <= r * r ? 1 : 0;
        }
    }
    return inside / 64.0;
}

TEST(DistanceField, MatchesBruteForceNearestEdgeOnSmallShapes)
{
    const struct
    {
        const char* name;
        int w;
        int h;
        std::function<double(int, int)> coverage;
    } kShapes[] = {
        {"single pixel", 7, 7, [](int x, int y) { return x == 3 && y == 3 ? 1.0 : 0.0; }},
        {"rectangle", 9, 8, [](int x, int y) { return x >= 2 && x <= 5 && y >= 3 && y <= 4 ? 1.0 : 0.0; }},
        {"L shape", 10, 10,
         [](int x, int y) { return (x == 2 && y >= 2 && y <= 7) || (y == 7 && x >= 2 && x <= 7) ? 1.0 : 0.0; }},
        {"anti-aliased disk", 12, 12, [](int x, int y) { return diskCoverage(x, y, 6.0, 6.0, 3.3); }},
        {"off-centre disk", 11, 9, [](int x, int y) { return diskCoverage(x, y, 3.7, 4.2, 2.1); }},
        {"corner pixel", 6, 6, [](int x, int y) { return x == 5 && y == 0 ? 1.0 : 0.0; }},
        {"one column", 1, 6, [](int, int y) { return y == 4 ? 1.0 : 0.0; }},
    };
    for (const auto& shape : kShapes)
    {
        SCOPED_TRACE(shape.name);
        const Field f(shape.w, shape.h, shape.coverage);
        for (int p = 0; p < shape.w * shape.h; ++p)
        {
            EXPECT_NEAR(f.dist[static_cast<size_t>(p)], f.bruteForce(p), 0.01)
                << "pixel " << p % shape.w << "," << p / shape.w;
        }
    }
}

// Exact comparison is right here: with no edge to find, nothing is computed that could round.
TEST(DistanceField, UniformImages)
{
    const Field empty(5, 4, [](int, int) { return 0.0; });
    const Field full(5, 4, [](int, int) { return 1.0; });
    for (size_t i = 0; i < empty.dist.size(); ++i)
    {
        EXPECT_EQ(empty.dist[i], kUnreached);
        EXPECT_EQ(full.dist[i], 0.0);
    }
}

TEST(DistanceField, VerticalHalfCoveredEdgeGrowsOnePerPixel)
{
    // Half coverage puts the edge through the middle of column 2, so column 6 is exactly 4 away
    // and column 2 itself is at 0.
    const Field f(7, 5, [](int x, int) { return x < 2 ? 1.0 : x == 2 ? 0.5 : 0.0; });
    for (int y = 0; y < 5; ++y)
    {
        SCOPED_TRACE(y);
        for (int x = 0; x < 7; ++x)
        {
            const double expected = x <= 2 ? 0.0 : x - 2;
            EXPECT_NEAR(f.dist[static_cast<size_t>(y * 7 + x)], expected, 1e-9) << "x " << x;
        }
        // Every background pixel points at the edge column.
        EXPECT_EQ(f.distx[static_cast<size_t>(y * 7 + 6)], 4);
        EXPECT_EQ(f.disty[static_cast<size_t>(y * 7 + 6)], 0);
    }
}

// Along an axis, and with no gradient at all, the estimate is 0.5 - a. Diagonally it runs from
// half the pixel's diagonal at no coverage to minus that at full. The gradient need not have unit
// length, as (2, 1) shows.
TEST(DistanceField, EdgeEstimateFollowsCoverage)
{
    const struct
    {
        double gx;
        double gy;
        double a;
        double expected;
    } kCases[] = {
        {1.0, 0.0, 0.25, 0.25},           {0.0, 0.0, 0.5, 0.0}, {1.0, 1.0, 0.5, 0.0}, // diagonal, half covered
        {1.0, 1.0, 0.0, std::sqrt(0.5)},                                              // diagonal, corner just touched
        {1.0, 1.0, 1.0, -std::sqrt(0.5)}, {2.0, 1.0, 0.5, 0.0},
    };
    for (const auto& c : kCases)
    {
        EXPECT_NEAR(e2d::edgedf(c.gx, c.gy, c.a), c.expected, 1e-9) << c.gx << "," << c.gy << "," << c.a;
    }
}

TEST(DistanceField, TiesKeepTheFirstOffsetFound)
{
    // Two single pixels at equal distance from the middle: the one above is found first.
    const Field f(5, 5, [](int x, int y) { return x == 2 && (y == 0 || y == 4) ? 1.0 : 0.0; });
    const size_t middle = 2 * 5 + 2;
    // Two rows to the pixel centre less half a pixel to its edge gives 1.5. The offset is +2 for
    // the pixel above; the one below would give -2.
    EXPECT_NEAR(f.dist[middle], 1.5, 1e-9);
    EXPECT_EQ(f.disty[middle], 2);
}

} // namespace
