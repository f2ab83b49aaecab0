/*
 * Fixes the basic codes of a layout stream by comparing literal bytes with what LytInputStream
 * reads and LytOutputStream writes. Bits fill a byte from the low end, integers are padded to a
 * whole byte, and floats are compared by their bits. Both streams remember a failure: later reads
 * return zero or empty values without moving, and the writer drops later writes and holds no
 * bytes. Most tests loop over a table of cases and name the current one through SCOPED_TRACE.
 */
#include "layout-reader/LytInputStream.h"

#include "layout-reader/LytOutputStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using layoutreader::LytInputStream;
using layoutreader::LytOutputStream;

namespace {

using Bytes = std::vector<unsigned char>;

// memcpy gets at the bits without the aliasing trouble of a pointer cast. Comparing bits tells
// -0.0 from 0.0 and lets a NaN match itself, neither of which == does.
uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Needed for a NaN with a chosen payload, which no literal gives.
float floatOf(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

TEST(LytInputStream, BitsComeFromBitZeroUp)
{
    // 0x05 is 00000101 in binary and reads from the low end as 10100000, while 0x80 reads as
    // 00000001.
    const Bytes bytes = {0x05, 0x80};
    LytInputStream in(bytes.data(), bytes.size());
    std::string bits;
    for (int i = 0; i < 16; ++i)
    {
        bits += in.readBit() ? '1' : '0';
    }
    EXPECT_EQ(bits, "1010000000000001");
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(LytInputStream, IntegersReadAndWriteTheirCodes)
{
    struct Case
    {
        const char* name;
        bool isSigned;
        int64_t value;
        Bytes bytes;
    };
    // Signed values share the unsigned bit pattern but map to codes that alternate in sign: v
    // above 0 is code 2v + 1, v below 0 is code -2v, and 0 is code 1. So 2 becomes 5, binary 101
    // after two zeros, bits 0 0 1 0 1, which is 0x14. The largest unsigned and signed values both
    // reach code 0xFFFFFFFF and so have equal bytes.
    const Case kCases[] = {
        {"unsigned 0 is the single bit 1", false, 0, {0x01}},
        {"unsigned 5 is bits 0 0 1 1 0", false, 5, {0x0C}},
        {"code 1 is 0", true, 0, {0x01}},
        {"code 2 is -1", true, -1, {0x02}},
        {"code 3 is 1", true, 1, {0x06}},
        {"code 4 is -2", true, -2, {0x04}},
        {"code 5 is 2", true, 2, {0x14}},
        {"largest unsigned", false, 0xFFFFFFFE, {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"largest signed", true, 0x7FFFFFFF, {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"smallest signed", true, -0x7FFFFFFF, {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x3F}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Bytes withNext = c.bytes;
        withNext.push_back(0x2A);
        LytInputStream in(withNext.data(), withNext.size());
        // int64_t holds both 0xFFFFFFFE and -0x7FFFFFFF, so one column can serve signed and
        // unsigned cases.
        const int64_t value = c.isSigned ? int64_t(in.readSigned()) : int64_t(in.readUnsigned());
        EXPECT_EQ(value, c.value);
        // Every integer ends byte-aligned, so the next byte is whole.
        EXPECT_EQ(in.readByte(), 0x2A);
        EXPECT_TRUE(in.ok());

        LytOutputStream out;
        c.isSigned ? out.writeSigned(static_cast<int32_t>(c.value)) : out.writeUnsigned(static_cast<uint32_t>(c.value));
        EXPECT_TRUE(out.ok());
        EXPECT_EQ(out.bytes(), c.bytes);
    }
}

TEST(LytInputStream, FloatsFollowTheirTypeByte)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint32_t bits;
    };
    // Types 0 to 3 stand for a fixed value with no further bytes, and type 4 is followed by a
    // signed integer, where -3 is code 6, byte 0x0C. Types 5 and 200 both mean four raw bytes, low
    // byte first: 00 00 C0 3F is 0x3FC00000, or 1.5.
    const Case kCases[] = {
        {"type 0", {0x00}, bitsOf(0.0f)},
        {"type 1", {0x01}, bitsOf(1.0f)},
        {"type 2", {0x02}, bitsOf(-1.0f)},
        {"type 3", {0x03}, bitsOf(0.5f)},
        {"type 4 holding -3", {0x04, 0x0C}, bitsOf(-3.0f)},
        {"type 5 raw", {0x05, 0x00, 0x00, 0xC0, 0x3F}, bitsOf(1.5f)},
        {"type 200 raw", {200, 0x00, 0x00, 0xC0, 0x3F}, bitsOf(1.5f)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LytInputStream in(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(bitsOf(in.readFloat()), c.bits);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(LytOutputStream, FloatsTakeTheirShortestExactForm)
{
    struct Case
    {
        const char* name;
        float value;
        Bytes bytes;
    };
    // The form follows from the value, not from the byte count: 16777215 takes eight bytes as a
    // whole number, while 2^24 takes five as raw bits. Minus zero goes raw because the integer
    // form would lose its sign, and NaN keeps its payload the same way.
    const Case kCases[] = {
        {"zero", 0.0f, {0x00}},
        {"one", 1.0f, {0x01}},
        {"minus one", -1.0f, {0x02}},
        {"half", 0.5f, {0x03}},
        {"whole -3", -3.0f, {0x04, 0x0C}},
        {"whole below 2^24", 16777215.0f, {0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x01}},
        {"2^24 goes raw", 16777216.0f, {0x05, 0x00, 0x00, 0x80, 0x4B}},
        {"minus zero keeps its sign", -0.0f, {0x05, 0x00, 0x00, 0x00, 0x80}},
        {"fraction", 1.5f, {0x05, 0x00, 0x00, 0xC0, 0x3F}},
        {"NaN keeps its payload", floatOf(0x7FC01234), {0x05, 0x34, 0x12, 0xC0, 0x7F}},
        {"infinity", INFINITY, {0x05, 0x00, 0x00, 0x80, 0x7F}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LytOutputStream out;
        out.writeFloat(c.value);
        EXPECT_EQ(out.bytes(), c.bytes);
        LytInputStream in(out.bytes().data(), out.bytes().size());
        EXPECT_EQ(bitsOf(in.readFloat()), bitsOf(c.value));
    }
}

TEST(LytInputStream, StringsEndAtAZeroByteButAdvanceTheirLength)
{
    // The second string has length 3 but a zero after 'a', so its text is "a" while the position
    // moves by 2 + 3 bytes, from 2 to 7. Stopping at the zero instead would misplace the reads
    // after it.
    const Bytes bytes = {0x00, 0x00, 0x00, 0x03, 'a', 0x00, 'b', 0x00, 0x02, 'h', 'i', 0x01};
    LytInputStream in(bytes.data(), bytes.size());
    EXPECT_EQ(in.readString(), "");
    EXPECT_EQ(in.position(), 2u);
    EXPECT_EQ(in.readString(), "a");
    EXPECT_EQ(in.position(), 7u);
    EXPECT_EQ(in.readString(), "hi");
    EXPECT_EQ(in.readUnsigned(), 0u);
    EXPECT_TRUE(in.ok());
}

TEST(LytInputStream, FirstFailureIsKeptAndLaterReadsGiveZero)
{
    enum class Read
    {
        Unsigned,
        Float,
        String,
        Cached
    };
    struct Case
    {
        const char* name;
        Read read;
        Bytes bytes;
        size_t offset;
        const char* reason;
    };
    // The offset points to where the failing item begins, not to the end of the data. The cut
    // float fails at 1, after its type byte, and the long string at 2, after its length. The byte
    // 0x04 holds code 4, which is index 3, one past a table of three.
    const Case kCases[] = {
        {"integer past the end", Read::Unsigned, {0x00}, 1, "unexpected end"},
        {"32 zero bits", Read::Unsigned, {0x00, 0x00, 0x00, 0x00, 0x01}, 4, "32 or more leading zero bits"},
        {"raw float cut", Read::Float, {0x05, 0x00, 0x00}, 1, "unexpected end"},
        {"string longer than the data", Read::String, {0x00, 0x05, 'a'}, 2, "unexpected end"},
        {"index equal to the table size", Read::Cached, {0x04}, 0, "string index 3 outside a table of 3"},
    };
    const std::vector<std::string> table = {"a", "b", "c"};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.bytes;
        // This byte lies outside the size given to the stream. A reader that ran one byte over
        // would pick it up and give a wrong result here, instead of touching memory beyond the
        // vector.
        bytes.push_back(0x2A);
        LytInputStream in(bytes.data(), c.bytes.size());
        switch (c.read)
        {
        case Read::Unsigned:
            EXPECT_EQ(in.readUnsigned(), 0u);
            break;
        case Read::Float:
            EXPECT_EQ(in.readFloat(), 0.0f);
            break;
        case Read::String:
            EXPECT_EQ(in.readString(), "");
            break;
        case Read::Cached:
            EXPECT_EQ(in.readCachedString(table), "");
            break;
        }
        ASSERT_FALSE(in.ok());
        EXPECT_EQ(in.error().offset, c.offset);
        EXPECT_NE(in.error().reason.find(c.reason), std::string::npos) << in.error().reason;

        const size_t position = in.position();
        // The first failure is the cause of those after it, so a second fail() must not replace
        // its reason or offset.
        in.fail("a later failure");
        EXPECT_EQ(in.readByte(), 0);
        EXPECT_EQ(in.readString(), "");
        EXPECT_EQ(in.position(), position);
        EXPECT_EQ(in.error().offset, c.offset);
        EXPECT_EQ(in.error().reason.find("later"), std::string::npos);
    }
}

TEST(LytOutputStream, RefusesWhatWouldReadBackChanged)
{
    struct Case
    {
        const char* name;
        void (*write)(LytOutputStream&);
        const char* reason;
    };
    const Case kCases[] = {
        {"text with a zero byte", [](LytOutputStream& out) { out.writeString(std::string("a\0b", 3)); }, "zero byte"},
        {"text over 65,535 bytes", [](LytOutputStream& out) { out.writeString(std::string(65536, 'x')); },
         "over 65,535"},
        {"unsigned 2^32 - 1", [](LytOutputStream& out) { out.writeUnsigned(0xFFFFFFFFu); }, "above 2^32 - 2"},
        {"signed -2^31", [](LytOutputStream& out) { out.writeSigned(INT32_MIN); }, "outside"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LytOutputStream out;
        c.write(out);
        ASSERT_FALSE(out.ok());
        EXPECT_NE(out.error().find(c.reason), std::string::npos) << out.error();
        // A write after the failure is dropped as well, so a half-written stream cannot be taken
        // for a finished one.
        out.writeByte(1);
        EXPECT_TRUE(out.bytes().empty());
    }

    // 65,535 is the largest length that two bytes can hold. With those two bytes in front, the
    // stream is 65,537 bytes long.
    LytOutputStream longest;
    longest.writeString(std::string(65535, 'x'));
    EXPECT_TRUE(longest.ok());
    EXPECT_EQ(longest.bytes().size(), 65537u);
}
