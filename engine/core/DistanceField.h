#pragma once

#include <cstdint>

// Anti-aliased Euclidean distance transform for signed-distance-field glyphs. Images are
// w x h doubles in row order with values in [0, 1] (0 outside, 1 inside, between on edges).
namespace e2d
{

// Fills the gradient of every interior pixel strictly between 0 and 1, normalised to unit
// length; other entries keep what the caller put there (zero).
void computeGradient(const double* img, int w, int h, double* gx, double* gy);

// Distance from the centre of an edge pixel of coverage a and gradient (gx, gy) to the edge.
double edgedf(double gx, double gy, double a);

// Distance of pixel c through the candidate offset (xi, yi), measured to the edge pixel that
// (xc, yc) points to from c.
double distaa3(const double* img, const double* gximage, const double* gyimage, int w, int c, int xc, int yc, int xi,
               int yi);

// Fills, for every pixel, the offset to its nearest edge pixel and the distance to that edge.
// Images wider or taller than the offsets can express are refused with a log line.
void edtaa3(const double* img, const double* gx, const double* gy, int w, int h, int16_t* distx, int16_t* disty,
            double* dist);

} // namespace e2d
