#pragma once

#include <cstdint>

namespace e2d
{

// The relative luminance of an sRGB colour, 0 (black) to 1 (white), as legibility is measured.
double relativeLuminance(uint8_t r, uint8_t g, uint8_t b);
// The contrast ratio of two relative luminances, in either order: 1 (none) to 21 (black on white).
double contrastRatio(double luminanceA, double luminanceB);

} // namespace e2d
