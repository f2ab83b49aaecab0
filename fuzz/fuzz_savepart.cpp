// Loads arbitrary stored text into save parts of each kind of value (texts and flags, floats,
// records by ID). A text that loads must save and load again to a stable text.
#include "app/CArborServerSystem.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename Part> void loadInto(const std::string& raw)
{
    Part* part = new Part();
    if (part->parseText(raw))
    {
        // A loaded "[[space]]" inside a text comes back as a space once; after that it is stable.
        Part* second = new Part();
        Part* third = new Part();
        if (!second->parseText(part->makeSaveText()) || !third->parseText(second->makeSaveText()) ||
            third->makeSaveText() != second->makeSaveText())
        {
            std::abort();
        }
        third->release();
        second->release();
    }
    part->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    loadInto<CSavedataUser>(raw);
    loadInto<CSavedataConfig>(raw);
    loadInto<CSavedataShop>(raw);
    // The reports pile up in memory until the support client sends them; start afresh each time.
    CArborServerSystem::destroyInstanceForTest();
    return 0;
}
