/*
 * Lays rectangles out on a single page with stb_rect_pack. Candidate pages are listed and sorted
 * by area, and each is tried until one takes every rectangle; results are matched to the input by
 * index. The outputs are written only on success.
 */
#include "Packer.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace artgen
{

bool packRects(const std::vector<Placement>& sizes, int padding, int maxSide, std::vector<Placement>& placed,
               int& pageW, int& pageH)
{
    long long area = 0;
    for (const Placement& s : sizes)
    {
        // The cast comes before the multiplication, so the product is made in 64 bits.
        area += static_cast<long long>(s.w + padding) * (s.h + padding);
    }
    std::vector<std::pair<int, int>> pages;
    for (int w = 32; w <= maxSide; w *= 2)
    {
        for (int h = 32; h <= maxSide; h *= 2)
        {
            // Enough area is necessary but not sufficient; the packing below decides.
            if (static_cast<long long>(w) * h >= area)
            {
                pages.emplace_back(w, h);
            }
        }
    }
    // Smallest area first; of equal areas the squarer page.
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
        const long long areaA = static_cast<long long>(a.first) * a.second;
        const long long areaB = static_cast<long long>(b.first) * b.second;
        if (areaA != areaB)
        {
            return areaA < areaB;
        }
        // 64 × 64 comes before 128 × 32, and 128 × 32 before 32 × 128. No two pages tie, so the
        // order is fixed.
        return std::abs(a.first - a.second) < std::abs(b.first - b.second) ||
               (std::abs(a.first - a.second) == std::abs(b.first - b.second) && a.first > b.first);
    });
    for (const auto& [w, h] : pages)
    {
        // With one node for each pixel of width, stb need not round widths.
        std::vector<stbrp_node> nodes(static_cast<size_t>(w));
        std::vector<stbrp_rect> rects(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            rects[i].id = static_cast<int>(i);
            rects[i].w = sizes[i].w + padding;
            rects[i].h = sizes[i].h + padding;
        }
        stbrp_context context;
        // The padding sits right of and below each frame, so the page edge needs its own.
        stbrp_init_target(&context, w - padding, h - padding, nodes.data(), static_cast<int>(nodes.size()));
        if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())))
        {
            continue;
        }
        placed.assign(sizes.size(), Placement{});
        for (const stbrp_rect& r : rects)
        {
            const size_t i = static_cast<size_t>(r.id);
            // With padding 2 on a 32 page, a frame 28 wide packs at 0, lands at 2 and ends at 30,
            // leaving 2 free on both sides.
            placed[i] = {r.x + padding, r.y + padding, sizes[i].w, sizes[i].h};
        }
        pageW = w;
        pageH = h;
        return true;
    }
    return false;
}

} // namespace artgen
