/*
 * Turns an anti-aliased coverage image into distances to the nearest edge, finer than a whole
 * pixel. The caller zeroes the gradient arrays, runs computeGradient, then passes them with the
 * image to edtaa3. That seeds every pixel from its own coverage and sweeps the image back and
 * forth, handing offsets from neighbour to neighbour until a whole pass improves nothing. An
 * offset runs from the edge pixel to the pixel that holds it, so subtracting it leads back to the
 * edge.
 */
#include "core/DistanceField.h"

#include "core/Log.h"

#include <algorithm>

#include <cmath>
#include <cstdint>

namespace e2d
{

namespace
{

constexpr double kSqrt2 = 1.4142136;
constexpr double kUnreached = 1000000.0;
// A candidate must win by this margin; without it, rounding noise could keep setting changed and
// the sweeps in edtaa3 might not end.
constexpr double kEpsilon = 0.001;
// Offsets are stored as int16_t. The limit also keeps w * h within int: 32767 * 32767 is
// 1073676289.
constexpr int kMaxSide = INT16_MAX;

struct Transform
{
    const double* img;
    const double* gx;
    const double* gy;
    int w;
    int16_t* distx;
    int16_t* disty;
    double* dist;
    bool changed = false;

    // Offers pixel i the edge its neighbour n points to; (stepX, stepY) is the step from n to i.
    void tryNeighbour(int i, int n, int stepX, int stepY)
    {
        // With w = 5, i = 12 and n = 11 holding offset (1, 0), the edge pixel is 10; the step (1,
        // 0) makes the candidate offset (2, 0).
        const int cdistx = distx[n];
        const int cdisty = disty[n];
        const int newdistx = cdistx + stepX;
        const int newdisty = cdisty + stepY;
        const double newdist = distaa3(img, gx, gy, w, n, cdistx, cdisty, newdistx, newdisty);
        if (newdist < dist[i] - kEpsilon)
        {
            distx[i] = static_cast<int16_t>(newdistx);
            disty[i] = static_cast<int16_t>(newdisty);
            dist[i] = newdist;
            changed = true;
        }
    }
};

} // namespace

void computeGradient(const double* img, int w, int h, double* gx, double* gy)
{
    for (int y = 1; y < h - 1; ++y)
    {
        for (int x = 1; x < w - 1; ++x)
        {
            const int k = y * w + x;
            if (img[k] > 0.0 && img[k] < 1.0)
            {
                // A vertical edge with 0 on the left and 1 on the right gives gx = 1 + 1.4142136 +
                // 1 and gy = 0, normalised to (1, 0): the gradient points towards higher coverage.
                gx[k] = -img[k - w - 1] - kSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] + kSqrt2 * img[k + 1] +
                        img[k + w + 1];
                gy[k] = -img[k - w - 1] - kSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] + kSqrt2 * img[k + w] +
                        img[k + w + 1];
                const double length = std::sqrt(gx[k] * gx[k] + gy[k] * gy[k]);
                if (length > 0.0)
                {
                    gx[k] /= length;
                    gy[k] /= length;
                }
            }
        }
    }
}

double edgedf(double gx, double gy, double a)
{
    if (gx == 0.0 || gy == 0.0)
    {
        // Linear approximation is fine for axis-aligned edges.
        return 0.5 - a;
    }
    const double length = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy)
    {
        std::swap(gx, gy);
    }
    // Coverage below which the edge cuts off just a corner triangle of the pixel. With gx = gy it
    // is 0.5, and a = 0.125 then gives 0.7071 - 0.3536 = 0.3536. Folding the gradient to gx >= gy
    // > 0 lets the same formulas serve every direction.
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
    {
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    }
    if (a < 1.0 - a1)
    {
        return (0.5 - a) * gx;
    }
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

double distaa3(const double* img, const double* gximage, const double* gyimage, int w, int c, int xc, int yc, int xi,
               int yi)
{
    const int closest = c - xc - yc * w;
    const double a = std::clamp(img[closest], 0.0, 1.0);
    // An offset that leads to an empty pixel has found no edge yet; kUnreached keeps it from
    // winning in tryNeighbour.
    if (a == 0.0)
    {
        return kUnreached;
    }
    const double dx = xi;
    const double dy = yi;
    const double di = std::sqrt(dx * dx + dy * dy);
    // At offset zero the pixel is its own edge pixel and its gradient applies; elsewhere the
    // direction of the offset stands in for it. Beside a full pixel, (1, 0) and a = 1 give 1 - 0.5
    // = 0.5.
    const double df = di == 0.0 ? edgedf(gximage[closest], gyimage[closest], a) : edgedf(dx, dy, a);
    return di + df;
}

void edtaa3(const double* img, const double* gx, const double* gy, int w, int h, int16_t* distx, int16_t* disty,
            double* dist)
{
    if (w <= 0 || h <= 0)
    {
        return;
    }
    if (w > kMaxSide || h > kMaxSide)
    {
        e2d::log("edtaa3: image of %d x %d is too large", w, h);
        return;
    }
    for (int i = 0; i < w * h; ++i)
    {
        distx[i] = 0;
        disty[i] = 0;
        if (img[i] <= 0.0)
        {
            dist[i] = kUnreached;
        }
        else if (img[i] < 1.0)
        {
            dist[i] = edgedf(gx[i], gy[i], img[i]);
        }
        else
        {
            dist[i] = 0.0;
        }
    }

    Transform t{img, gx, gy, w, distx, disty, dist};
    do
    {
        t.changed = false;
        // Forward: from above and the left, then from the right.
        for (int y = 1; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const int i = y * w + x;
                // Full pixels, and edge pixels more than half covered, start at or below zero and
                // keep their seed.
                if (dist[i] <= 0.0)
                {
                    continue;
                }
                if (x > 0)
                {
                    t.tryNeighbour(i, i - 1, 1, 0);
                    t.tryNeighbour(i, i - w - 1, 1, 1);
                }
                t.tryNeighbour(i, i - w, 0, 1);
                if (x < w - 1)
                {
                    t.tryNeighbour(i, i - w + 1, -1, 1);
                }
            }
            // The loop above moves offsets rightwards along the row; this one carries them back to
            // the left.
            for (int x = w - 2; x >= 0; --x)
            {
                const int i = y * w + x;
                if (dist[i] > 0.0)
                {
                    t.tryNeighbour(i, i + 1, -1, 0);
                }
            }
        }
        // Backward: from below and the right, then from the left.
        for (int y = h - 2; y >= 0; --y)
        {
            for (int x = w - 1; x >= 0; --x)
            {
                const int i = y * w + x;
                if (dist[i] <= 0.0)
                {
                    continue;
                }
                if (x < w - 1)
                {
                    t.tryNeighbour(i, i + 1, -1, 0);
                    t.tryNeighbour(i, i + w + 1, -1, -1);
                }
                t.tryNeighbour(i, i + w, 0, -1);
                if (x > 0)
                {
                    t.tryNeighbour(i, i + w - 1, 1, -1);
                }
            }
            for (int x = 1; x < w; ++x)
            {
                const int i = y * w + x;
                if (dist[i] > 0.0)
                {
                    t.tryNeighbour(i, i - 1, 1, 0);
                }
            }
        }
    } while (t.changed);
}

} // namespace e2d
