// Feeds arbitrary bytes, read as a KTX file, to the image decoder: a decode either fails with no
// pixels or holds every level whole, never a read or write outside a buffer or unbounded memory.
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
