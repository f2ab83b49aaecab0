#pragma once

// The frame statistics glyphs: a 999 x 54 RGBA PNG whose one row of 12 x 32 glyphs starts at
// '.'. Drawn at build time (tools/stats_image) and compiled into the engine.

namespace e2d {

extern const unsigned char kStatsImagePng[];
extern const unsigned long kStatsImagePngLength;

} // namespace e2d
