// Feeds arbitrary bytes to the zlib/gzip inflater and the CCZ reader: a failure leaves no
// buffer, a success stays within the size limit and every output byte is readable.
#include "renderer/CompressionUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void touch(const unsigned char* bytes, int64_t length)
{
    volatile unsigned char sink = 0;
    for (int64_t i = 0; i < length; ++i)
        sink = sink ^ bytes[i];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using e2d::CompressionUtils;
    const auto length = static_cast<int64_t>(size);

    unsigned char* out = nullptr;
    const int64_t inflated = CompressionUtils::inflateMemory(data, length, &out);
    if ((inflated == 0) != (out == nullptr) || inflated > CompressionUtils::kMaxInflatedLength)
        abort();
    touch(out, inflated);
    free(out);

    out = nullptr;
    const int64_t unpacked = CompressionUtils::inflateCcz(data, length, &out);
    if ((unpacked < 0) != (out == nullptr) || unpacked > CompressionUtils::kMaxInflatedLength)
        abort();
    touch(out, unpacked);
    free(out);
    return 0;
}
