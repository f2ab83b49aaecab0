#include "renderer/BlockDecoders.h"
#include "renderer/ByteOrder.h"

#include <algorithm>

#include <cstring>
#include <squish.h>

namespace e2d {
namespace {

bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// ---- ATC

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

int expand5(int v)
{
    return (v << 3) | (v >> 2);
}

int expand6(int v)
{
    return (v << 2) | (v >> 4);
}

// 16 alpha values of an explicit (4 bits each, scaled by 17) or interpolated (two endpoints and
// 3-bit indices into an eight-entry table) alpha block.
void decodeExplicitAlpha(const unsigned char* block, unsigned char* alpha)
{
    for (int i = 0; i < 16; ++i)
    {
        const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        alpha[i] = static_cast<unsigned char>(nibble * 17);
    }
}

void decodeInterpolatedAlpha(const unsigned char* block, unsigned char* alpha)
{
    const int a0 = block[0];
    const int a1 = block[1];
    int table[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = static_cast<unsigned char>(table[(bits >> (3 * i)) & 7]);
}

// The ATC colour block: a 5-5-5 first endpoint whose top bit picks the palette, a 5-6-5 second
// endpoint, and 2-bit indices from the lowest bits, row by row.
void decodeAtcColours(const unsigned char* block, Rgb* colours)
{
    const uint16_t first = readLittle16(block);
    const uint16_t second = readLittle16(block + 2);
    const Rgb c0{expand5((first >> 10) & 0x1F), expand5((first >> 5) & 0x1F), expand5(first & 0x1F)};
    const Rgb c1{expand5((second >> 11) & 0x1F), expand6((second >> 5) & 0x3F), expand5(second & 0x1F)};
    Rgb palette[4];
    if (first & 0x8000)
    {
        palette[0] = Rgb{};
        palette[1] = Rgb{std::max(c0.r - c1.r / 4, 0), std::max(c0.g - c1.g / 4, 0), std::max(c0.b - c1.b / 4, 0)};
        palette[2] = c0;
        palette[3] = c1;
    }
    else
    {
        palette[0] = c0;
        palette[1] = Rgb{(2 * c0.r + c1.r) * 21 / 64, (2 * c0.g + c1.g) * 21 / 64, (2 * c0.b + c1.b) * 21 / 64};
        palette[2] = Rgb{(c0.r + 2 * c1.r) * 21 / 64, (c0.g + 2 * c1.g) * 21 / 64, (c0.b + 2 * c1.b) * 21 / 64};
        palette[3] = c1;
    }
    const uint32_t indices = readLittle32(block + 4);
    for (int i = 0; i < 16; ++i)
        colours[i] = palette[(indices >> (2 * i)) & 3];
}

// ---- PVRTC

struct Colour
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

// Colour A sits in the low half of a word's colour data (bit 0 is the modulation mode), colour B
// in the high half. Each is opaque (top bit set: 5-5-4 or 5-5-5 bits, alpha full) or translucent
// (3 alpha bits, then 4-4-3 or 4-4-4), widened to 5 bits a colour and 4 bits of alpha.
Colour colourA(uint32_t data)
{
    if (data & 0x8000)
        return Colour{int((data >> 10) & 0x1F), int((data >> 5) & 0x1F), int((data & 0x1E) | ((data & 0x1E) >> 4)),
                      0xF};
    return Colour{int(((data & 0xF00) >> 7) | ((data & 0xF00) >> 11)), int(((data & 0xF0) >> 3) | ((data & 0xF0) >> 7)),
                  int(((data & 0xE) << 1) | ((data & 0xE) >> 2)), int((data & 0x7000) >> 11)};
}

Colour colourB(uint32_t data)
{
    if (data & 0x80000000u)
        return Colour{int((data >> 26) & 0x1F), int((data >> 21) & 0x1F), int((data >> 16) & 0x1F), 0xF};
    return Colour{int(((data & 0xF000000) >> 23) | ((data & 0xF000000) >> 27)),
                  int(((data & 0xF00000) >> 19) | ((data & 0xF00000) >> 23)),
                  int(((data & 0xF0000) >> 15) | ((data & 0xF0000) >> 19)), int((data & 0x70000000) >> 27)};
}

class PvrtcLevel
{
public:
    PvrtcLevel(const unsigned char* data, int wordsX, int wordsY, bool twoBit)
        : data_(data), wordsX_(wordsX), wordsY_(wordsY), wordWidth_(twoBit ? 8 : 4), twoBit_(twoBit)
    {
    }

    // The pixel at (x, y) of the level padded to whole words; coordinates wrap.
    void pixel(int x, int y, unsigned char* out) const
    {
        const int width = wordsX_ * wordWidth_;
        const int height = wordsY_ * kWordHeight;
        // Each word's colours sit at its centre; a pixel blends the four word centres around it.
        const int px = (x - wordWidth_ / 2 + width) % width;
        const int py = (y - kWordHeight / 2 + height) % height;
        const int wx0 = px / wordWidth_;
        const int wy0 = py / kWordHeight;
        const int fx = px % wordWidth_;
        const int fy = py % kWordHeight;
        const int wx1 = (wx0 + 1) % wordsX_;
        const int wy1 = (wy0 + 1) % wordsY_;
        const uint32_t p = colourData(wx0, wy0);
        const uint32_t q = colourData(wx1, wy0);
        const uint32_t r = colourData(wx0, wy1);
        const uint32_t s = colourData(wx1, wy1);
        const int wp = (wordWidth_ - fx) * (kWordHeight - fy);
        const int wq = fx * (kWordHeight - fy);
        const int wr = (wordWidth_ - fx) * fy;
        const int ws = fx * fy;
        const Colour a = blend(colourA(p), colourA(q), colourA(r), colourA(s), wp, wq, wr, ws);
        const Colour b = blend(colourB(p), colourB(q), colourB(r), colourB(s), wp, wq, wr, ws);

        bool punchThrough = false;
        const int mod = modulation(x % width, y % height, &punchThrough);
        out[0] = static_cast<unsigned char>((a.r * (8 - mod) + b.r * mod) / 8);
        out[1] = static_cast<unsigned char>((a.g * (8 - mod) + b.g * mod) / 8);
        out[2] = static_cast<unsigned char>((a.b * (8 - mod) + b.b * mod) / 8);
        out[3] = punchThrough ? 0 : static_cast<unsigned char>((a.a * (8 - mod) + b.a * mod) / 8);
    }

private:
    static constexpr int kWordHeight = 4;

    // Words are stored in Morton order: bit k of the word's row goes to bit 2k, bit k of its
    // column to bit 2k + 1; the longer side's remaining bits follow above.
    const unsigned char* word(int wx, int wy) const
    {
        uint32_t index = 0;
        int shift = 0;
        const int minimum = std::min(wordsX_, wordsY_);
        for (int bit = 1; bit < minimum; bit <<= 1, ++shift)
        {
            if (wy & bit)
                index |= 1u << (2 * shift);
            if (wx & bit)
                index |= 1u << (2 * shift + 1);
        }
        const uint32_t rest = uint32_t(wordsX_ > wordsY_ ? wx : wy) >> shift;
        index |= rest << (2 * shift);
        return data_ + size_t(index) * 8;
    }

    uint32_t modulationData(int wx, int wy) const { return readLittle32(word(wx, wy)); }
    uint32_t colourData(int wx, int wy) const { return readLittle32(word(wx, wy) + 4); }

    // Bilinear weights total the word's pixel count; the result is widened to 8 bits.
    Colour blend(Colour p, Colour q, Colour r, Colour s, int wp, int wq, int wr, int ws) const
    {
        const int total = wordWidth_ * kWordHeight; // 16 or 32
        auto mix = [&](int cp, int cq, int cr, int cs) { return cp * wp + cq * wq + cr * wr + cs * ws; };
        const int red = mix(p.r, q.r, r.r, s.r);
        const int green = mix(p.g, q.g, r.g, s.g);
        const int blue = mix(p.b, q.b, r.b, s.b);
        const int alpha = mix(p.a, q.a, r.a, s.a);
        // 5 bits × total → 8 bits with the top bits repeated below; 4 bits × total → × 17. The
        // fractions of the blend are kept.
        const int shift = total == 16 ? 4 : 5;
        auto widen5 = [shift](int v) { return (v >> (shift + 2)) + (v >> (shift - 3)); };
        return Colour{widen5(red), widen5(green), widen5(blue), (alpha >> shift) + (alpha >> (shift - 4))};
    }

    // The stored two-bit modulation value of the pixel at (lx, ly) inside word (wx, wy); direct
    // (one bit a pixel) words give 0 or 3.
    int storedValue(int wx, int wy, int lx, int ly) const
    {
        uint32_t bits = modulationData(wx, wy);
        if (!(colourData(wx, wy) & 1))
            return ((bits >> (ly * 8 + lx)) & 1) ? 3 : 0;
        // The first stored pixel has only its high bit; in the H- and V-only modes the centre
        // pixel's low bit is the mode flag, so both take their high bit twice.
        if (bits & 1)
            bits = (bits & ~(1u << 20)) | (((bits >> 21) & 1) << 20);
        bits = (bits & ~1u) | ((bits >> 1) & 1);
        return int((bits >> (2 * ((ly * 8 + lx) / 2))) & 3);
    }

    int modulation(int x, int y, bool* punchThrough) const
    {
        static const int kValues[4] = {0, 3, 5, 8};
        const int wx = x / wordWidth_;
        const int wy = y / kWordHeight;
        const int lx = x % wordWidth_;
        const int ly = y % kWordHeight;
        const uint32_t colour = colourData(wx, wy);
        const uint32_t bits = modulationData(wx, wy);
        if (!twoBit_)
        {
            const int index = int((bits >> (2 * (ly * 4 + lx))) & 3);
            if (!(colour & 1))
                return kValues[index];
            static const int kPunchThrough[4] = {0, 4, 4, 8};
            *punchThrough = index == 2;
            return kPunchThrough[index];
        }
        if (!(colour & 1) || ((lx ^ ly) & 1) == 0)
            return kValues[storedValue(wx, wy, lx, ly)];

        // A pixel between stored ones takes the average of its neighbours: all four, or only
        // the horizontal or the vertical pair.
        const int width = wordsX_ * wordWidth_;
        const int height = wordsY_ * kWordHeight;
        auto neighbour = [&](int dx, int dy) {
            const int nx = (x + dx + width) % width;
            const int ny = (y + dy + height) % height;
            return kValues[storedValue(nx / wordWidth_, ny / kWordHeight, nx % wordWidth_, ny % kWordHeight)];
        };
        if (!(bits & 1))
            return (neighbour(0, -1) + neighbour(0, 1) + neighbour(-1, 0) + neighbour(1, 0) + 2) / 4;
        if (bits & (1u << 20))
            return (neighbour(0, -1) + neighbour(0, 1) + 1) / 2;
        return (neighbour(-1, 0) + neighbour(1, 0) + 1) / 2;
    }

    const unsigned char* data_;
    int wordsX_;
    int wordsY_;
    int wordWidth_;
    bool twoBit_;
};

} // namespace

int64_t blockDataSize(int width, int height, int blockBytes)
{
    if (width <= 0 || height <= 0)
        return -1;
    return ((int64_t(width) + 3) / 4) * ((int64_t(height) + 3) / 4) * blockBytes;
}

bool decodeS3tcImage(const unsigned char* blocks, int64_t length, unsigned char* rgba, int width, int height,
                     S3tcKind kind)
{
    int flags = 0;
    int blockBytes = 16;
    switch (kind)
    {
    case S3tcKind::DXT1:
        flags = squish::kDxt1;
        blockBytes = 8;
        break;
    case S3tcKind::DXT3:
        flags = squish::kDxt3;
        break;
    case S3tcKind::DXT5:
        flags = squish::kDxt5;
        break;
    default:
        return false;
    }
    const int64_t needed = blockDataSize(width, height, blockBytes);
    if (!blocks || !rgba || needed < 0 || length < needed)
        return false;
    // Block by block: the library's whole-image call runs an OpenMP team per call, whose
    // spinning threads cost far more than these small images take to decode.
    const int blocksWide = (width + 3) / 4;
    const int blocksHigh = (height + 3) / 4;
    const unsigned char* block = blocks;
    unsigned char pixels[16 * 4];
    for (int by = 0; by < blocksHigh; ++by)
    {
        for (int bx = 0; bx < blocksWide; ++bx, block += blockBytes)
        {
            squish::Decompress(pixels, block, flags);
            for (int i = 0; i < 16; ++i)
            {
                const int x = bx * 4 + i % 4;
                const int y = by * 4 + i / 4;
                if (x < width && y < height)
                    std::memcpy(rgba + (size_t(y) * size_t(width) + size_t(x)) * 4, pixels + i * 4, 4);
            }
        }
    }
    return true;
}

bool decodeAtcImage(const unsigned char* blocks, int64_t length, unsigned char* rgba, int width, int height,
                    AtcKind kind)
{
    if (kind != AtcKind::RGB && kind != AtcKind::ExplicitAlpha && kind != AtcKind::InterpolatedAlpha)
        return false;
    const int blockBytes = kind == AtcKind::RGB ? 8 : 16;
    const int64_t needed = blockDataSize(width, height, blockBytes);
    if (!blocks || !rgba || needed < 0 || length < needed)
        return false;
    const int blocksWide = (width + 3) / 4;
    const int blocksHigh = (height + 3) / 4;
    const unsigned char* block = blocks;
    for (int by = 0; by < blocksHigh; ++by)
    {
        for (int bx = 0; bx < blocksWide; ++bx, block += blockBytes)
        {
            unsigned char alpha[16];
            std::memset(alpha, 255, sizeof(alpha));
            if (kind == AtcKind::ExplicitAlpha)
                decodeExplicitAlpha(block, alpha);
            else if (kind == AtcKind::InterpolatedAlpha)
                decodeInterpolatedAlpha(block, alpha);
            Rgb colours[16];
            decodeAtcColours(kind == AtcKind::RGB ? block : block + 8, colours);
            for (int i = 0; i < 16; ++i)
            {
                const int x = bx * 4 + i % 4;
                const int y = by * 4 + i / 4;
                if (x >= width || y >= height)
                    continue;
                unsigned char* out = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
                out[0] = static_cast<unsigned char>(colours[i].r);
                out[1] = static_cast<unsigned char>(colours[i].g);
                out[2] = static_cast<unsigned char>(colours[i].b);
                out[3] = alpha[i];
            }
        }
    }
    return true;
}

int64_t pvrtcDataSize(int width, int height, bool twoBitMode)
{
    if (width <= 0 || height <= 0)
        return -1;
    const int64_t wordsX = std::max<int64_t>(width / (twoBitMode ? 8 : 4), 2);
    const int64_t wordsY = std::max<int64_t>(height / 4, 2);
    return wordsX * wordsY * 8;
}

bool decompressPvrtcImage(const unsigned char* data, int64_t length, int width, int height, unsigned char* rgba,
                          bool twoBitMode)
{
    if (!data || !rgba || !isPowerOfTwo(width) || !isPowerOfTwo(height))
        return false;
    if (length < pvrtcDataSize(width, height, twoBitMode))
        return false;
    const int wordsX = std::max(width / (twoBitMode ? 8 : 4), 2);
    const int wordsY = std::max(height / 4, 2);
    const PvrtcLevel level(data, wordsX, wordsY, twoBitMode);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            level.pixel(x, y, rgba + (size_t(y) * size_t(width) + size_t(x)) * 4);
    return true;
}

} // namespace e2d
