#pragma once

#include <cstdint>
#include <string>

// The texts of the frame statistics display, each formatted with a bound: a clock jump can make
// the frame figures arbitrarily long.

namespace e2d {

// Frame rate, seconds per frame and memory (always 0.0): "%.1f / %.3f (%.1fMB)", at most 29
// characters.
std::string formatStatsFPSText(float frameRate, float secondsPerFrame);
// "GL calls:%6lu" or "GL verts:%6lu".
std::string formatStatsCountText(const char* label, uint64_t count);

} // namespace e2d
