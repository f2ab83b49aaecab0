#pragma once

#include <string>
#include <vector>

namespace artgen
{

// A frame's place on its page: x, y, w, h of the trimmed picture, in pixels.
struct Placement
{
    int x = 0, y = 0, w = 0, h = 0;
};

// Packs the sizes onto the smallest power-of-two page (widths and heights 32 to maxSide)
// that holds them all with padding pixels between neighbours. Returns false when even
// maxSide × maxSide does not fit. Deterministic for the same sizes.
bool packRects(const std::vector<Placement>& sizes, int padding, int maxSide, std::vector<Placement>& placed,
               int& pageW, int& pageH);

} // namespace artgen
