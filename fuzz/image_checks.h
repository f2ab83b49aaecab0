// What every successful decode must hold, shared by the image fuzz targets: a size, and each
// level (or the single pixel buffer) exactly the bytes its size and format need, all readable.
#pragma once

#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include <cstdint>
#include <cstdlib>

namespace fuzzcheck {

inline void touch(const unsigned char* bytes, int64_t length)
{
    volatile unsigned char sink = 0;
    for (int64_t i = 0; i < length; ++i)
        sink = sink ^ bytes[i];
}

inline void checkDecodedImage(const e2d::Image* image)
{
    const auto& table = e2d::Texture2D::getPixelFormatTable();
    const auto found = table.find(image->getRenderFormat());
    if (found == table.end() || found->second.compressed)
        abort();
    const int bpp = found->second.bpp;
    if (image->getWidth() <= 0 || image->getHeight() <= 0 || !image->getData())
        abort();
    const int levels = image->getNumberOfMipmaps();
    if (levels < 0 || levels > e2d::Image::kMipmapMax)
        abort();
    if (levels == 0)
    {
        if (image->getDataLen() != int64_t(image->getWidth()) * image->getHeight() * bpp / 8)
            abort();
        touch(image->getData(), image->getDataLen());
        return;
    }
    int64_t width = image->getWidth();
    int64_t height = image->getHeight();
    for (int i = 0; i < levels; ++i)
    {
        const e2d::Image::MipmapInfo& level = image->getMipmaps()[i];
        if (!level.address || level.len != width * height * bpp / 8)
            abort();
        touch(level.address, level.len);
        width = width / 2 > 1 ? width / 2 : 1;
        height = height / 2 > 1 ? height / 2 : 1;
    }
    if (image->getMipmaps()[0].len > image->getDataLen())
        abort();
}

} // namespace fuzzcheck
