// Feeds arbitrary bytes to the image decoders (PNG, JPEG, TIFF, WebP, the compressed texture
// containers and TGA, plain or wrapped in gzip or CCZ): a decode either fails or yields exactly
// the bytes its size and format need, never a read or write outside a buffer or unbounded memory.
#include "image_checks.h"
#include "renderer/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* image = new e2d::Image();
    if (image->initWithImageData(data, static_cast<int64_t>(size)))
        fuzzcheck::checkDecodedImage(image);
    else if (image->getData() != nullptr)
        abort();
    image->release();
    return 0;
}
