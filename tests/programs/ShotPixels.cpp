// Checks screenshots at chosen pixels: each "x,y=rrggbb" names a pixel (origin at the top left)
// and the colour it must have, within 24 per channel (the art is drawn smoothly).
// Usage: arbor_shot_pixels FILE.png x,y=rrggbb...
#include "renderer/Image.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kTolerance = 24;

struct Expected
{
    int x = 0;
    int y = 0;
    unsigned rgb = 0;
};

bool parse(const char* text, Expected& out)
{
    return std::sscanf(text, "%d,%d=%6x", &out.x, &out.y, &out.rgb) == 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FILE.png x,y=rrggbb...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* image = new e2d::Image();
    if (bytes.empty() || !image->initWithImageData(bytes.data(), static_cast<int64_t>(bytes.size())))
    {
        std::fprintf(stderr, "%s: not a readable image\n", argv[1]);
        image->release();
        return 1;
    }
    const int channels = image->hasAlpha() ? 4 : 3;
    int failures = 0;
    for (int i = 2; i < argc; ++i)
    {
        Expected expected;
        if (!parse(argv[i], expected) || expected.x < 0 || expected.y < 0 || expected.x >= image->getWidth() ||
            expected.y >= image->getHeight())
        {
            std::fprintf(stderr, "%s: bad pixel \"%s\"\n", argv[1], argv[i]);
            ++failures;
            continue;
        }
        const unsigned char* p =
            image->getData() + (static_cast<size_t>(expected.y) * image->getWidth() + expected.x) * channels;
        const int want[3] = {int(expected.rgb >> 16) & 0xFF, int(expected.rgb >> 8) & 0xFF, int(expected.rgb) & 0xFF};
        const bool near = std::abs(p[0] - want[0]) <= kTolerance && std::abs(p[1] - want[1]) <= kTolerance &&
                          std::abs(p[2] - want[2]) <= kTolerance;
        std::printf("%s (%d, %d): %02x%02x%02x, want %06x%s\n", argv[1], expected.x, expected.y, p[0], p[1], p[2],
                    expected.rgb, near ? "" : "  FAILED");
        failures += near ? 0 : 1;
    }
    image->release();
    return failures == 0 ? 0 : 1;
}
