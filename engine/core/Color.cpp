/*
 * Converts colours between the byte and float types, compares them across those types and defines
 * the named constants. Conversion and mixed comparison share one rule, the float times 255 cut
 * toward zero, but clamping belongs to the conversion alone. So a byte colour built from a float
 * of 2.0 holds 255 and still does not equal its source, whose scaled value is 510.
 */
#include "core/Color.h"

#include <cmath>

namespace e2d
{

namespace
{

// Float channel times 255, truncated toward zero. Out-of-range values and NaN clamp instead of
// wrapping or overflowing the integer conversion.
uint8_t channelToByte(float channel)
{
    // 0.5 scales to 127.5 and is cut to 127, the green byte of the two ORANGE byte constants.
    const double scaled = std::trunc(static_cast<double>(channel) * 255.0);
    // Written as a negation so that NaN, for which any ordering test is false, also ends up as 0.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<uint8_t>(scaled);
}

// Compared in double so that no channel value (huge, negative, NaN) needs an integer conversion.
bool channelMatches(uint8_t byte, float channel)
{
    // A slightly negative channel such as -0.001 truncates to -0.0, which equals byte 0.
    return static_cast<double>(byte) == std::trunc(static_cast<double>(channel) * 255.0);
}

} // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color4B::Color4B(const Color3B& color) : r(color.r), g(color.g), b(color.b), a(255) {}

Color4B::Color4B(const Color4F& color)
    : r(channelToByte(color.r)), g(channelToByte(color.g)), b(channelToByte(color.b)), a(channelToByte(color.a))
{
}

bool Color4B::operator==(const Color4B& other) const
{
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

bool Color4B::operator==(const Color4F& other) const
{
    return channelMatches(r, other.r) && channelMatches(g, other.g) && channelMatches(b, other.b) &&
           channelMatches(a, other.a);
}

// The constexpr constructors let these constants be initialised before any dynamic initialiser
// runs, so statics elsewhere can read them.
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4F Color4F::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4F Color4F::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.0f);

} // namespace e2d
