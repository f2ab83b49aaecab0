/*
 * Formats the statistics lines in fixed stack buffers, where snprintf cuts overlong text and still
 * terminates it.
 */
#include "core/StatsText.h"

#include <cstdio>

namespace e2d {

std::string formatStatsFPSText(float frameRate, float secondsPerFrame)
{
    char text[30];
    std::snprintf(text, sizeof(text), "%.1f / %.3f (%.1fMB)", static_cast<double>(frameRate),
                  static_cast<double>(secondsPerFrame), 0.0);
    return text;
}

std::string formatStatsCountText(const char* label, uint64_t count)
{
    char text[48];
    // The count is padded to six columns: 42 gets four leading spaces.
    std::snprintf(text, sizeof(text), "%s:%6lu", label, static_cast<unsigned long>(count));
    return text;
}

} // namespace e2d
