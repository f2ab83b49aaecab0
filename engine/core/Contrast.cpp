/*
 * Linearises 8-bit sRGB channels, weighs them into one luminance and compares two luminances.
 */
#include "core/Contrast.h"

#include <algorithm>
#include <cmath>

namespace e2d
{

namespace
{

double channelLuminance(uint8_t value)
{
    const double c = value / 255.0;
    // Near black the curve is a straight line: 10 (0.0392) is divided, 11 (0.0431) takes the
    // power.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(uint8_t r, uint8_t g, uint8_t b)
{
    return 0.2126 * channelLuminance(r) + 0.7152 * channelLuminance(g) + 0.0722 * channelLuminance(b);
}

double contrastRatio(double luminanceA, double luminanceB)
{
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

} // namespace e2d
