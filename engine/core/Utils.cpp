/*
 * Rounds integers up to a power of two by filling bits, and parses text to a double after
 * shortening it in a local buffer.
 */
#include "core/Utils.h"

#include <cstdlib>
#include <cstring>

namespace e2d {

uint32_t e2dNextPOT(uint32_t x)
{
    // Subtracting first keeps exact powers: 8 becomes 7 and returns 8, while 9 becomes 8, fills to
    // 15 and returns 16.
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

namespace utils {

double atof(const char* text)
{
    if (!text)
        return 0.0;

    constexpr size_t kBufferSize = 256;
    // The '.' itself plus 7 digits.
    constexpr size_t kCutAfterDot = 8;

    char buffer[kBufferSize];
    strncpy(buffer, text, kBufferSize - 1);
    buffer[kBufferSize - 1] = '\0';

    if (const char* dot = strchr(buffer, '.'))
    {
        const size_t cut = static_cast<size_t>(dot - buffer) + kCutAfterDot;
        if (cut < kBufferSize)
            buffer[cut] = '\0';
    }
    return ::atof(buffer);
}

} // namespace utils
} // namespace e2d
