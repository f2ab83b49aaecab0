// Feeds arbitrary text (the server's notices reach the message window) to the colour-mark parser
// and checks that every range and line break lies inside the plain text.
#include "common/label/CColorLabel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CColorLabel::Parsed parsed = CColorLabel::parse(text);
    const std::size_t length = parsed.plain.size();
    for (const CColorLabel::ColorRange& range : parsed.ranges)
    {
        if (range.start > length || range.end > length)
        {
            std::abort();
        }
    }
    for (std::uint32_t position : parsed.lineBreaks)
    {
        if (position >= length || parsed.plain[position] != u'\n')
        {
            std::abort();
        }
    }
    return 0;
}
