/*
 * Pins down the text helpers at the edges of their valid input: formatting, UTF-8 and UTF-16
 * conversion, character counting, character classes and trimming. Most tests walk a table of named
 * cases, and SCOPED_TRACE adds the case to a failure message. The StringUtils functions are
 * checked by result and output string, while the lower-level converters are also checked for where
 * their source and target pointers stop.
 */
#include "core/StringUtils.h"

#include "core/ConvertUTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace e2d::StringUtils;

TEST(StringUtils, FormatCutsLongOutput)
{
    EXPECT_EQ(format("%d-%s-%.2f", 5, "x", 1.5), "5-x-1.50");
    const std::string longText(200000, 'z');
    // Output is capped at 102399 characters: the 200000-character input loses its tail and still
    // yields a usable string instead of an error.
    EXPECT_EQ(format("%s", longText.c_str()), std::string(102399, 'z'));
}

struct Utf8Case
{
    const char* name;
    // A std::string rather than a char pointer, so that a case can carry a NUL byte in the middle.
    std::string utf8;
    bool ok;
    std::u16string utf16;
};

// Each well-formedness boundary from both sides.
TEST(StringUtils, UTF8ToUTF16AtWellFormednessBoundaries)
{
    // Overlong cases encode a value that fits a shorter form: E0 9F BF would decode to 0x7FF,
    // which DF BF already covers, so it is refused. Above 0xFFFF the result is a surrogate pair:
    // F0 90 80 80 is U+10000, giving D800 DC00. A NUL ends the conversion successfully, so "a\0b"
    // becomes just "a".
    const Utf8Case kCases[] = {
        {"empty", "", true, u""},
        {"ascii", "Az", true, u"Az"},
        {"last one-byte", "\x7F", true, u"\x7F"},
        {"first two-byte", "\xC2\x80", true, u"\x80"},
        {"overlong C1", "\xC1\xBF", false, u""},
        {"overlong C0", "\xC0\x80", false, u""},
        {"last two-byte", "\xDF\xBF", true, u"\x7FF"},
        {"first three-byte", "\xE0\xA0\x80", true, u"\x800"},
        {"overlong three-byte", "\xE0\x9F\xBF", false, u""},
        {"before surrogates", "\xED\x9F\xBF", true, u"\xD7FF"},
        {"encoded surrogate", "\xED\xA0\x80", false, u""},
        {"after surrogates", "\xEE\x80\x80", true, u"\xE000"},
        {"last three-byte", "\xEF\xBF\xBF", true, u"\xFFFF"},
        {"first four-byte", "\xF0\x90\x80\x80", true, std::u16string{0xD800, 0xDC00}},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, u""},
        {"last code point", "\xF4\x8F\xBF\xBF", true, std::u16string{0xDBFF, 0xDFFF}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u""},
        {"lead F5", "\xF5\x80\x80\x80", false, u""},
        {"lead FF", "\xFF", false, u""},
        {"lone continuation", "\x80", false, u""},
        {"bad continuation", "\xC3\x28", false, u""},
        {"cut three-byte", "\xE4\xB8", false, u""},
        {"CJK", "\xE4\xB8\xAD", true, u"\x4E2D"},
        {"stops at NUL", std::string("a\0b", 3), true, u"a"},
    };
    for (const Utf8Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Prefilled so that a failed conversion can be seen to leave the caller's string
        // untouched, while success replaces it, even with an empty result.
        std::u16string out = u"keep";
        EXPECT_EQ(UTF8ToUTF16(c.utf8, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.utf16 : u"keep");
    }
}

struct Utf16Case
{
    const char* name;
    std::u16string utf16;
    bool ok;
    // Empty for the failing cases too, since a failed conversion in this direction empties the
    // output.
    std::string utf8;
};

TEST(StringUtils, UTF16ToUTF8AtWellFormednessBoundaries)
{
    // A leading 0xFEFF is dropped, but the same unit later in the text is kept as EF BB BF. A
    // leading 0xFFFE means that the units after it have their bytes swapped: 0x4100 is read as
    // 0x41 and 0x2D4E as 0x4E2D. Swapping has to happen before surrogates are paired, or 0x00D8
    // 0x00DC would pass as two ordinary letters.
    const Utf16Case kCases[] = {
        {"empty", u"", true, ""},
        {"last one-byte", u"\x7F", true, "\x7F"},
        {"first two-byte", u"\x80", true, "\xC2\x80"},
        {"last two-byte", u"\x7FF", true, "\xDF\xBF"},
        {"first three-byte", u"\x800", true, "\xE0\xA0\x80"},
        {"last BMP", u"\xFFFF", true, "\xEF\xBF\xBF"},
        {"first pair", {0xD800, 0xDC00}, true, "\xF0\x90\x80\x80"},
        {"last pair", {0xDBFF, 0xDFFF}, true, "\xF4\x8F\xBF\xBF"},
        {"high surrogate at the end", {0x41, 0xD800}, false, ""},
        {"high surrogate then letter", {0xD800, 0x41}, false, ""},
        {"lone low surrogate", {0xDC00}, false, ""},
        {"byte-order mark dropped", {0xFEFF, 0x41}, true, "A"},
        {"only a byte-order mark", {0xFEFF}, true, ""},
        {"later mark kept", {0x41, 0xFEFF}, true, "A\xEF\xBB\xBF"},
        {"byte-swapped", {0xFFFE, 0x4100, 0x2D4E}, true, "A\xE4\xB8\xAD"},
        {"byte-swapped pair", {0xFFFE, 0x00D8, 0x00DC}, true, "\xF0\x90\x80\x80"},
    };
    for (const Utf16Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Unlike the opposite direction, old contents do not survive a failure, so callers cannot
        // rely on their previous value.
        std::string out = "stale";
        EXPECT_EQ(UTF16ToUTF8(c.utf16, out), c.ok);
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(ConvertUTF, ReportsWhereAndWhyConversionStopped)
{
    // A full target leaves the source at the character that did not fit.
    const uint16_t units[] = {0x41, 0x800};
    const uint16_t* source = units;
    // 0x41 takes one byte and 0x800 needs three, so the second character does not fit in the one
    // byte left. Both pointers stop after the first character and no partial sequence is counted
    // as written.
    uint8_t bytes[2] = {};
    uint8_t* target = bytes;
    EXPECT_EQ(e2d::convertUTF16toUTF8(&source, units + 2, &target, bytes + 2, e2d::strictConversion),
              e2d::targetExhausted);
    EXPECT_EQ(source, units + 1);
    EXPECT_EQ(target, bytes + 1);

    const uint8_t pair[] = {0xF0, 0x90, 0x80, 0x80};
    const uint8_t* byteSource = pair;
    // U+10000 needs two UTF-16 units and there is room for one, so the source does not advance at
    // all.
    uint16_t one[1] = {};
    uint16_t* unitTarget = one;
    EXPECT_EQ(e2d::convertUTF8toUTF16(&byteSource, pair + 4, &unitTarget, one + 1, e2d::strictConversion),
              e2d::targetExhausted);
    EXPECT_EQ(byteSource, pair);

    byteSource = pair;
    uint32_t wide[1] = {};
    uint32_t* wideTarget = wide;
    // Three of the four bytes are an unfinished sequence, reported as sourceExhausted. The target
    // pointer is not reset before the next call, which finds room for its one value only because
    // nothing was written here.
    EXPECT_EQ(e2d::convertUTF8toUTF32(&byteSource, pair + 3, &wideTarget, wide + 1, e2d::strictConversion),
              e2d::sourceExhausted);
    byteSource = pair;
    EXPECT_EQ(e2d::convertUTF8toUTF32(&byteSource, pair + 4, &wideTarget, wide + 1, e2d::strictConversion),
              e2d::conversionOK);
    EXPECT_EQ(wide[0], 0x10000u);

    // Lenient mode writes an unpaired surrogate unchanged.
    const uint16_t lone[] = {0xDC00};
    source = lone;
    uint8_t three[3] = {};
    target = three;
    EXPECT_EQ(e2d::convertUTF16toUTF8(&source, lone + 1, &target, three + 3, e2d::lenientConversion),
              e2d::conversionOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(three), 3), "\xED\xB0\x80");

    // C3 announces a two-byte character, but 28 is no continuation byte. The stop pointer
    // therefore lands on the lead byte at offset 2, not on the byte that broke the sequence.
    const char* text = "ab\xC3\x28";
    const char* stop = nullptr;
    char16_t out[4] = {};
    EXPECT_FALSE(e2d::convertUTF8(text, 4, 2, out, 4, &stop));
    EXPECT_EQ(stop, text + 2);
    // The same malformed text is also refused with a width of 1.
    EXPECT_FALSE(e2d::convertUTF8(text, 4, 1, out, 4, &stop));
}

TEST(StringUtils, CharacterCount)
{
    // Counts are in code points, so a four-byte sequence counts as one. Ill-formed text gives 0
    // rather than the count up to the error, as "a\xE4\xB8" shows, and a NUL ends the count. One
    // literal is split in two because a hex escape takes every hex digit after it, and the "b"
    // would be read as part of \xAD.
    const struct
    {
        std::string text;
        int count;
    } kCases[] = {
        {"", 0},
        {"abc", 3},
        {"\xE4\xB8\xAD", 1},
        {"a\xE4\xB8\xAD"
         "b",
         3},
        {"\xF0\x9F\x98\x80", 1},
        {"a\xE4\xB8", 0},
        {"\xC3\x28", 0},
        {"\xED\xA0\x80", 0},
        {std::string("ab\0cd", 5), 2},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(getCharacterCountInUTF8String(c.text), c.count);
    }
}

TEST(StringUtils, CharacterClassesAtRangeEdges)
{
    const char16_t kSpaces[] = {0x9,    0xD,    0x20,   0x85,   0xA0,   0x1680, 0x2000,
                                0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // These are mostly direct neighbours of the accepted values: 0x200A is a space, while 0x200B,
    // one higher, is not.
    const char16_t kNotSpaces[] = {0x8, 0xE, 0x1F, 0x21, 0x84, 0x200B, 0x2027, 0x3001};
    for (char16_t ch : kSpaces)
    {
        EXPECT_TRUE(isUnicodeSpace(ch)) << std::hex << static_cast<int>(ch);
    }
    for (char16_t ch : kNotSpaces)
    {
        EXPECT_FALSE(isUnicodeSpace(ch)) << std::hex << static_cast<int>(ch);
    }
    // Listed as first and last unit of each accepted range, so an off-by-one at either end shows
    // up.
    const char16_t kCjk[] = {0x2E80, 0x2FDF, 0x2FF0, 0x30FF, 0x3100, 0x31BF, 0x31C0, 0x4DFF,
                             0x4E00, 0x9FBF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF, 0xFE30, 0xFE4F};
    // Units just outside those ranges, including 0x2FE0 and 0x2FEF, the two ends of the gap
    // between 0x2FDF and 0x2FF0.
    const char16_t kNotCjk[] = {0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0, 0xF8FF, 0xFB00, 0xFE2F, 0xFE50};
    for (char16_t ch : kCjk)
    {
        EXPECT_TRUE(isCJKUnicode(ch)) << std::hex << static_cast<int>(ch);
    }
    for (char16_t ch : kNotCjk)
    {
        EXPECT_FALSE(isCJKUnicode(ch)) << std::hex << static_cast<int>(ch);
    }
}

TEST(StringUtils, TrimUTF16VectorRemovesOnlyTheTrailingRun)
{
    // Trimming works backwards from the end and stops at the first non-space. In "trailing run"
    // the last three units go, leaving the leading space and the letter, and an input of spaces
    // alone becomes empty.
    const struct
    {
        const char* name;
        std::vector<char16_t> before;
        std::vector<char16_t> after;
    } kCases[] = {
        {"only spaces", {u' ', 0x3000, u'\t'}, {}},
        {"inner space", {u'a', u' ', u'b'}, {u'a', u' ', u'b'}},
        {"trailing run", {u' ', u'a', u' ', 0x3000, 0x2028}, {u' ', u'a'}},
        {"leading space", {u' ', u'a'}, {u' ', u'a'}},
        {"empty", {}, {}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The trim edits its argument in place, so it gets a copy of the const case.
        std::vector<char16_t> units = c.before;
        trimUTF16Vector(units);
        EXPECT_EQ(units, c.after);
    }
}

} // namespace
