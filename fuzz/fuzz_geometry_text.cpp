// Feeds arbitrary text to the point, size and rectangle readers.
#include "core/GeometryText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)e2d::PointFromString(text);
    (void)e2d::SizeFromString(text);
    (void)e2d::RectFromString(text);
    return 0;
}
