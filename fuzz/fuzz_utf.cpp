// Feeds arbitrary bytes to the UTF-8 and UTF-16 readers and checks that what converts also
// converts back to the same text.
#include "core/ConvertUTF.h"
#include "core/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Runs the input twice, first as UTF-8 bytes and then as raw UTF-16 units; only the first pass
// checks a result, the later calls just have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string utf16;
    const bool ok8 = e2d::StringUtils::UTF8ToUTF16(bytes, utf16);
    (void)e2d::StringUtils::getCharacterCountInUTF8String(bytes);
    // Text with a zero byte or a leading byte-order mark, in either byte order, is exempt from the
    // round trip; the empty test must precede the utf16[0] reads.
    if (ok8 && std::memchr(data, 0, size) == nullptr && (utf16.empty() || (utf16[0] != 0xFEFF && utf16[0] != 0xFFFE)))
    {
        std::string back;
        if (!e2d::StringUtils::UTF16ToUTF8(utf16, back) || back != bytes)
        {
            std::abort();
        }
    }

    std::vector<uint32_t> wide(size + 1);
    (void)e2d::convertUTF8(bytes.data(), size, 4, wide.data(), size, nullptr);
    std::vector<char> narrow(size + 1);
    (void)e2d::convertUTF8(bytes.data(), size, 1, narrow.data(), size, nullptr);

    // An odd last byte is dropped: 7 bytes give 3 units.
    std::u16string units(size / 2, u'\0');
    std::memcpy(&units[0], data, units.size() * 2);
    std::string utf8;
    (void)e2d::StringUtils::UTF16ToUTF8(units, utf8);
    const auto* source = reinterpret_cast<const uint16_t*>(units.data());
    // A UTF-16 unit needs at most 3 UTF-8 bytes, so 3 units fill at most 9 of these 12.
    std::vector<uint8_t> lenient(units.size() * 4);
    uint8_t* target = lenient.data();
    (void)e2d::convertUTF16toUTF8(&source, source + units.size(), &target, target + lenient.size(),
                                  e2d::lenientConversion);
    std::vector<char16_t> trimmed(units.begin(), units.end());
    e2d::StringUtils::trimUTF16Vector(trimmed);
    return 0;
}
