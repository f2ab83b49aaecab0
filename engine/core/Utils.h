#pragma once

#include <cstdint>

namespace e2d {

// The smallest power of two >= x, on 32 bits: 0 gives 0, and anything above 2^31 wraps to 0.
uint32_t e2dNextPOT(uint32_t x);

namespace utils {

// Text to number reading at most 7 digits after the first '.' (and at most 255 characters);
// a null text gives 0. Every engine text-to-number conversion goes through it so they agree.
double atof(const char* text);

} // namespace utils
} // namespace e2d
