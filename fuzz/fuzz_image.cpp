// Feeds arbitrary bytes to the image decoders (PNG, JPEG, TIFF, WebP, plain or wrapped in gzip
// or CCZ): a decode either fails or yields exactly width × height pixels of its format, never a
// read or write outside a buffer or unbounded memory.
#include "renderer/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int bytesPerPixel(e2d::Texture2D::PixelFormat format)
{
    using PixelFormat = e2d::Texture2D::PixelFormat;
    switch (format)
    {
    case PixelFormat::RGBA8888:
        return 4;
    case PixelFormat::RGB888:
        return 3;
    case PixelFormat::AI88:
        return 2;
    case PixelFormat::I8:
        return 1;
    default:
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* image = new e2d::Image();
    if (image->initWithImageData(data, static_cast<int64_t>(size)))
    {
        const int bpp = bytesPerPixel(image->getRenderFormat());
        if (bpp == 0 || image->getWidth() <= 0 || image->getHeight() <= 0 ||
            image->getDataLen() != int64_t(image->getWidth()) * image->getHeight() * bpp)
            abort();
        // Touch every pixel byte so a short buffer shows.
        volatile unsigned char sink = 0;
        for (int64_t i = 0; i < image->getDataLen(); ++i)
            sink = sink ^ image->getData()[i];
    }
    else if (image->getData() != nullptr)
    {
        abort();
    }
    image->release();
    return 0;
}
