// Feeds arbitrary bytes to the name entry's limit, as the platform field could hand them over.
// Checks its promises: the result is the text's own start, at most six code points of valid UTF-8
// without a NUL (or empty), and a valid name of six code points or fewer comes back unchanged.
#include "core/StringUtils.h"
#include "scenes/story/CNameEntryWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = CNameEntryWindowLayer::limitName(text);
    if (text.compare(0, name.size(), name) != 0 || name.find('\0') != std::string::npos)
        abort();
    const int count = e2d::StringUtils::getCharacterCountInUTF8String(name);
    if ((!name.empty() && count == 0) || count > CNameEntryWindowLayer::kMaxCharacters)
        abort();
    const int whole = e2d::StringUtils::getCharacterCountInUTF8String(text);
    if (whole > 0 && text.find('\0') == std::string::npos && whole <= CNameEntryWindowLayer::kMaxCharacters &&
        name != text)
        abort();
    return 0;
}
