// Feeds arbitrary bytes to the ".fnt" parser, text and binary forms: a parse either fails or
// yields characters, never a read outside the data.
#include "core/AutoreleasePool.h"
#include "text/BMFontConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (e2d::BMFontConfiguration* config = e2d::BMFontConfiguration::createWithData("fuzz.fnt", data, size))
    {
        if (config->getCharacterSet().empty() || config->getFontDefs().empty())
            abort();
    }
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
