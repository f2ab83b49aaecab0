/*
 * Formats text, converts between UTF-8 and UTF-16, and classifies or trims UTF-16 units. Both
 * converters answer empty input themselves and hand the rest to the ConvertUTF routines with a
 * buffer sized for the worst case. Nothing is kept between calls, so results depend only on the
 * arguments.
 */
#include "core/StringUtils.h"

#include "core/ConvertUTF.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d::StringUtils
{

namespace
{

constexpr size_t kMaxFormatLength = 100 * 1024;

} // namespace

std::string format(const char* format, ...)
{
    // The heap keeps these 100 KiB off the stack; if the allocation fails, the caller gets an
    // empty string.
    char* buffer = static_cast<char*>(std::malloc(kMaxFormatLength));
    if (buffer == nullptr)
    {
        return std::string();
    }
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, kMaxFormatLength, format, args);
    va_end(args);
    std::string result(buffer);
    std::free(buffer);
    return result;
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16)
{
    if (utf8.empty())
    {
        outUtf16.clear();
        return true;
    }
    // One unit per byte is always enough; the extra zero unit ends the text.
    std::vector<char16_t> buffer(utf8.size() + 1, 0);
    // The capacity passed leaves out the spare unit, so "abc" can fill three of the four units and
    // the last stays zero.
    if (!convertUTF8(utf8.data(), utf8.size(), 2, buffer.data(), utf8.size(), nullptr))
    {
        return false;
    }
    outUtf16.assign(buffer.data());
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8)
{
    if (utf16.empty())
    {
        outUtf8.clear();
        return true;
    }
    std::u16string swapped;
    const std::u16string* units = &utf16;
    if (utf16[0] == 0xFFFE)
    {
        swapped = utf16;
        for (char16_t& unit : swapped)
        {
            // The swap turns the leading 0xFFFE into 0xFEFF, which the mark check below then
            // skips. It works on a copy because the input is const.
            unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
        }
        units = &swapped;
    }
    const auto* source = reinterpret_cast<const uint16_t*>(units->data());
    const uint16_t* sourceEnd = source + units->size();
    if (*source == 0xFEFF)
    {
        ++source;
    }
    // A UTF-16 unit needs at most three UTF-8 bytes, so four per unit cannot run out; the extra
    // byte is spare. The final resize cuts the string to the bytes written.
    outUtf8.resize(units->size() * 4 + 1);
    auto* targetStart = reinterpret_cast<uint8_t*>(&outUtf8[0]);
    uint8_t* target = targetStart;
    const ConversionResult result =
        convertUTF16toUTF8(&source, sourceEnd, &target, targetStart + outUtf8.size(), strictConversion);
    if (result != conversionOK)
    {
        outUtf8.clear();
        return false;
    }
    outUtf8.resize(static_cast<size_t>(target - targetStart));
    return true;
}

int getCharacterCountInUTF8String(const std::string& text)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text.c_str());
    const uint8_t* end = p + std::strlen(text.c_str());
    int count = 0;
    while (p < end)
    {
        const int length = utf8SequenceLength(*p);
        // The length test must come first, as it keeps the legality check from reading past the
        // end. A two-byte sequence with only its first byte left makes the whole count 0.
        if (length > end - p || !isLegalUTF8Sequence(p, length))
        {
            return 0;
        }
        p += length;
        ++count;
    }
    return count;
}

bool isUnicodeSpace(char16_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

bool isCJKUnicode(char16_t ch)
{
    // The test sees one unit at a time and no range includes surrogates, so characters above
    // 0xFFFF answer false.
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) || (ch >= 0x3100 && ch <= 0x31BF) ||
           (ch >= 0x31C0 && ch <= 0x4DFF) || (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

void trimUTF16Vector(std::vector<char16_t>& str)
{
    // The empty test guards back(), and text made only of spaces ends up empty.
    while (!str.empty() && isUnicodeSpace(str.back()))
    {
        str.pop_back();
    }
}

} // namespace e2d::StringUtils
