// Feeds arbitrary bytes to the TGA reader, directly and through the image decoder (which tries
// data without a signature as TGA): an OK status holds every pixel, and a decode either fails
// with no pixels or holds exactly its size's bytes.
#include "image_checks.h"
#include "renderer/Image.h"
#include "renderer/TgaImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<e2d::TgaImage> tga(e2d::loadTgaBuffer(data, static_cast<int64_t>(size)));
    if (!tga)
        abort();
    if (tga->status == e2d::TgaImage::kOk)
    {
        if (!tga->imageData || tga->imageDataLen != int64_t(tga->width) * tga->height * (tga->pixelDepth / 8))
            abort();
        fuzzcheck::touch(tga->imageData, tga->imageDataLen);
    }

    auto* image = new e2d::Image();
    if (image->initWithImageData(data, static_cast<int64_t>(size)))
        fuzzcheck::checkDecodedImage(image);
    else if (image->getData() != nullptr)
        abort();
    image->release();
    return 0;
}
