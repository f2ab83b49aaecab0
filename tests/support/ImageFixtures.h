#pragma once

#include "renderer/Image.h"

#include <cstdint>
#include <vector>

namespace e2d::test {

// Small image files encoded at run time with the format libraries themselves, so the decoder
// tests need no committed binaries. Pixels are rows from the top, tightly packed.
using Bytes = std::vector<unsigned char>;

enum class PngColor
{
    Gray,      // 1 byte per pixel
    GrayAlpha, // 2
    Rgb,       // 3
    Rgba,      // 4
};

Bytes encodePng(const Bytes& pixels, int width, int height, PngColor color, int bitDepth = 8);
// Palette image: one index byte per pixel, palette entries RGB, optional tRNS alphas.
Bytes encodePalettePng(const Bytes& indices, int width, int height, const Bytes& paletteRgb, const Bytes& paletteAlpha);
// components 1 (grey) or 3 (RGB); quality 100.
Bytes encodeJpeg(const Bytes& pixels, int width, int height, int components);
// RGBA, 8 bits per sample, unassociated alpha, one strip.
Bytes encodeTiff(const Bytes& rgba, int width, int height);
// Lossless RGBA.
Bytes encodeWebp(const Bytes& rgba, int width, int height);
// zlib at level 6 with a gzip wrapper.
Bytes gzipBytes(const Bytes& data);
// A plain CCZ container (version 2) around zlib data.
Bytes cczBytes(const Bytes& data);
// zlib at the default level, with the zlib wrapper.
Bytes zlibBytes(const Bytes& data);

// An image released when the holder goes out of scope.
struct ImageHolder
{
    Image* image = new Image();
    ImageHolder() = default;
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    ~ImageHolder() { image->release(); }
    Image* operator->() const { return image; }
};

// True when the image decodes the whole of bytes.
inline bool decodes(Image* image, const Bytes& bytes)
{
    return image->initWithImageData(bytes.data(), int64_t(bytes.size()));
}

} // namespace e2d::test
