#pragma once

#include <string>
#include <vector>

// Text helpers: formatting, UTF-8/UTF-16 conversion and Unicode character classes.
namespace e2d::StringUtils
{

// printf-style formatting; output beyond 102399 characters is cut.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strict conversions. On failure UTF8ToUTF16 leaves out unchanged and UTF16ToUTF8 empties it.
[[nodiscard]] bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
// A leading 0xFFFE marks byte-swapped input; a leading byte-order mark is dropped.
[[nodiscard]] bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);

// The number of code points in text (read up to its first NUL); 0 when any sequence is
// ill-formed or cut short.
int getCharacterCountInUTF8String(const std::string& text);

bool isUnicodeSpace(char16_t ch);
bool isCJKUnicode(char16_t ch);

// Removes the trailing run of Unicode spaces, if the last unit is one.
void trimUTF16Vector(std::vector<char16_t>& str);

} // namespace e2d::StringUtils
