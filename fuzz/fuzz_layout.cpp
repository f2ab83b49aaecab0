// Decodes arbitrary bytes as a ".lyti" layout: any input decodes or fails cleanly, and what
// decodes encodes and decodes again to an equal document, floats bit for bit.
#include "core/Data.h"
#include "layout-reader/LytDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    layoutreader::LytDocument document;
    layoutreader::LytError error;
    if (!layoutreader::decodeLyt(data, size, document, &error))
    {
        if (error.reason.empty() || error.offset > size)
        {
            std::abort();
        }
        return 0;
    }
    e2d::Data encoded;
    std::string refusal;
    if (!layoutreader::encodeLyt(document, encoded, &refusal))
    {
        // Decoded text is cut at its zero byte and every value fits its code, so nothing the
        // decoder gives back can be refused.
        std::abort();
    }
    layoutreader::LytDocument again;
    if (!layoutreader::decodeLyt(encoded, again) || again != document)
    {
        std::abort();
    }
    return 0;
}
