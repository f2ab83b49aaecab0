// Feeds arbitrary bytes to the base64 decoder: the output must fit the buffer it is given
// (the sanitizers check the writes) and a failure must leave no buffer behind.
#include "core/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto length = static_cast<unsigned int>(size);
    unsigned char* out = nullptr;
    const unsigned int decoded = e2d::base64Decode(data, length, &out);
    if (!out)
    {
        if (decoded != 0)
            abort();
        return 0;
    }
    if (decoded > static_cast<size_t>(length) * 3 / 4)
        abort();
    // Touch every decoded byte so a short buffer shows.
    volatile unsigned char sink = 0;
    for (unsigned int i = 0; i < decoded; ++i)
        sink = sink ^ out[i];
    free(out);
    return 0;
}
