/*
 * Checks what base64Decode returns, allocates and prints for good, odd and broken text. The decode
 * helper calls it once with both output streams captured and packs the bytes, the messages and
 * whether a buffer came back into one struct, so each test only compares fields. The decoder's
 * buffer is freed in that helper.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kErrorOut = "Base64Utils: error decoding";
constexpr const char* kErrorErr = "base64Decode: encoding incomplete: at least 2 bits missing";

struct Decoded
{
    // Kept apart from bytes because an empty result still has a buffer, while a failure has none.
    bool hasBuffer = false;
    std::string bytes;
    std::string out;
    std::string err;
};

Decoded decode(const std::string& text, unsigned int length)
{
    Decoded result;
    // Starts as a non-null value that is no real buffer, so a failed decode passes only if it sets
    // the pointer to null itself.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(0x1);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const unsigned int size = e2d::base64Decode(reinterpret_cast<const unsigned char*>(text.data()), length, &buffer);
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    result.hasBuffer = buffer != nullptr;
    if (buffer)
    {
        result.bytes.assign(reinterpret_cast<const char*>(buffer), size);
        // The buffer belongs to the caller and is released with free(), not delete[].
        free(buffer);
    }
    else
    {
        EXPECT_EQ(size, 0u);
    }
    return result;
}

} // namespace

TEST(Base64, DecodesTheStandardAlphabet)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Each letter carries 6 bits. In "TQ==", T is 010011 and Q is 010000; the first 8 bits make
    // 01001101, which is M, and the 4 left over are dropped. The 64-letter case gives 64 * 6 / 8 =
    // 48 bytes, and its length is passed explicitly because the expected bytes begin with a zero
    // that would otherwise end the string.
    const Case kCases[] = {
        {"one group", "TWFu", "Man"},
        {"every letter value", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
         std::string("\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71\xd7"
                     "\x9f\x82\x18\xa3\x92\x59\xa7\xa2\x9a\xab\xb2\xdb\xaf\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf"
                     "\xbf",
                     48)},
        {"line breaks and spaces are skipped", "TW\nFu\r\n TWFu", "ManMan"},
        {"two letters then ==", "TQ==", "M"},
        {"three letters then =", "TWE=", "Ma"},
        {"a whole group then =", "TWFu=", "Man"},
        {"letters after the first = are never read", "TQ==TWFu", "M"},
        {"an unfinished group without = is dropped", "TWFuTW", "Man"},
        {"one trailing letter without = is dropped", "TWFuT", "Man"},
        {"only bytes outside the alphabet", "!*\n-_", ""},
        {"empty", "", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const Decoded result = decode(c.text, static_cast<unsigned int>(c.text.size()));
        EXPECT_TRUE(result.hasBuffer);
        EXPECT_EQ(result.bytes, c.expected);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
}

TEST(Base64, OneLetterBeforeThePadFailsWithBothMessages)
{
    // One letter before the pad holds 6 bits, 2 short of a byte. Complete groups before it do not
    // save the result: the whole decode fails and returns no buffer.
    for (const std::string text : {"T=", "TWFuT=", "TWFuT==="})
    {
        SCOPED_TRACE(text);
        const Decoded result = decode(text, static_cast<unsigned int>(text.size()));
        EXPECT_FALSE(result.hasBuffer);
        EXPECT_EQ(result.out, kErrorOut);
        EXPECT_EQ(result.err, kErrorErr);
    }
}

TEST(Base64, ReadsNoFurtherThanTheGivenLength)
{
    // The '=' past the length would make the text fail.
    const Decoded result = decode("TWFuT=", 4);
    // Only the first group lies within the length of 4, so it decodes without a message.
    EXPECT_EQ(result.bytes, "Man");
    EXPECT_EQ(result.err, "");
}

TEST(Base64, LongTextWithAPadDecodesWhole)
{
    // The most output a text of this length can give; the sanitizer build checks the buffer.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "////";
    text += "//=";
    const Decoded result = decode(text, static_cast<unsigned int>(text.size()));
    // The 100000 full groups give 300000 bytes, and the two letters before the pad hold 12 bits,
    // enough for one more. The slash has all 6 bits set, so each byte comes out as 0xff.
    ASSERT_EQ(result.bytes.size(), 300001u);
    EXPECT_EQ(result.bytes, std::string(300001, '\xff'));
}
