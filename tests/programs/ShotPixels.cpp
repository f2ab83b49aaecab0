// Checks screenshots at chosen pixels (origin at the top left). Each "x,y=rrggbb" names a pixel
// and the colour it must have, within 24 per channel (the art is drawn smoothly). Each
// "x1,y1:x2,y2>=R" names a box around a label on its face: the lightest and darkest pixels in it
// must differ by a contrast ratio of at least R (relative luminance, as for text legibility), so
// the label reads whatever its exact glyph pixels. "x1,y1:x2,y2<=R" asks the opposite, a box with
// nothing drawn on its face (at most R).
// Usage: arbor_shot_pixels FILE.png CHECK...
#include "core/Contrast.h"
#include "renderer/Image.h"

#include <algorithm>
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

struct ContrastBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    double ratio = 0.0;
    bool atLeast = true;
};

bool parse(const char* text, Expected& out)
{
    int end = 0;
    return std::sscanf(text, "%d,%d=%6x%n", &out.x, &out.y, &out.rgb, &end) == 3 && text[end] == '\0';
}

bool parse(const char* text, ContrastBox& out)
{
    int end = 0;
    char relation = 0;
    if (std::sscanf(text, "%d,%d:%d,%d%c=%lf%n", &out.x1, &out.y1, &out.x2, &out.y2, &relation, &out.ratio, &end) !=
            6 ||
        (relation != '>' && relation != '<'))
    {
        return false;
    }
    out.atLeast = relation == '>';
    return text[end] == '\0' && out.x1 <= out.x2 && out.y1 <= out.y2;
}

double luminance(const unsigned char* p)
{
    return e2d::relativeLuminance(p[0], p[1], p[2]);
}

class Shot
{
public:
    explicit Shot(e2d::Image* image) : image_(image), channels_(image->hasAlpha() ? 4 : 3) {}

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < image_->getWidth() && y < image_->getHeight(); }

    const unsigned char* at(int x, int y) const
    {
        return image_->getData() + (static_cast<size_t>(y) * image_->getWidth() + x) * channels_;
    }

private:
    e2d::Image* image_;
    int channels_;
};

bool checkPixel(const char* file, const Shot& shot, const Expected& expected)
{
    const unsigned char* p = shot.at(expected.x, expected.y);
    const int want[3] = {int(expected.rgb >> 16) & 0xFF, int(expected.rgb >> 8) & 0xFF, int(expected.rgb) & 0xFF};
    const bool near = std::abs(p[0] - want[0]) <= kTolerance && std::abs(p[1] - want[1]) <= kTolerance &&
                      std::abs(p[2] - want[2]) <= kTolerance;
    std::printf("%s (%d, %d): %02x%02x%02x, want %06x%s\n", file, expected.x, expected.y, p[0], p[1], p[2],
                expected.rgb, near ? "" : "  FAILED");
    return near;
}

bool checkContrast(const char* file, const Shot& shot, const ContrastBox& box)
{
    const unsigned char* darkest = shot.at(box.x1, box.y1);
    const unsigned char* lightest = darkest;
    for (int y = box.y1; y <= box.y2; ++y)
    {
        for (int x = box.x1; x <= box.x2; ++x)
        {
            const unsigned char* p = shot.at(x, y);
            if (luminance(p) < luminance(darkest))
                darkest = p;
            if (luminance(p) > luminance(lightest))
                lightest = p;
        }
    }
    const double ratio = e2d::contrastRatio(luminance(lightest), luminance(darkest));
    const bool passed = box.atLeast ? ratio >= box.ratio : ratio <= box.ratio;
    std::printf("%s (%d, %d)-(%d, %d): %02x%02x%02x on %02x%02x%02x, contrast %.2f, want %s %.2f%s\n", file,
                box.x1, box.y1, box.x2, box.y2, darkest[0], darkest[1], darkest[2], lightest[0], lightest[1],
                lightest[2], ratio, box.atLeast ? "at least" : "at most", box.ratio, passed ? "" : "  FAILED");
    return passed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FILE.png x,y=rrggbb|x1,y1:x2,y2>=RATIO|x1,y1:x2,y2<=RATIO...\n", argv[0]);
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
    const Shot shot(image);
    int failures = 0;
    for (int i = 2; i < argc; ++i)
    {
        Expected expected;
        ContrastBox box;
        bool passed = false;
        if (parse(argv[i], expected) && shot.contains(expected.x, expected.y))
        {
            passed = checkPixel(argv[1], shot, expected);
        }
        else if (parse(argv[i], box) && shot.contains(box.x1, box.y1) && shot.contains(box.x2, box.y2))
        {
            passed = checkContrast(argv[1], shot, box);
        }
        else
        {
            std::fprintf(stderr, "%s: bad check \"%s\"\n", argv[1], argv[i]);
        }
        failures += passed ? 0 : 1;
    }
    image->release();
    return failures == 0 ? 0 : 1;
}
