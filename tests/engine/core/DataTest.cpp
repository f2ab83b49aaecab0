/*
 * Checks how Data owns its byte buffer when it is copied, moved, assigned or handed an existing
 * buffer. Copying makes separate bytes, moving passes the same pointer on and empties the source,
 * and fastSet adopts the given buffer together with the duty to free it. The helpers turn text
 * into Data and back, so contents can be compared as strings.
 */
#include "core/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using e2d::Data;

namespace {

Data makeData(const std::string& text)
{
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int64_t>(text.size()));
    return data;
}

std::string textOf(const Data& data)
{
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// Copies no terminator, so strlen gives the exact size for fastSet. The caller owns the result
// until a Data adopts it.
unsigned char* mallocText(const char* text)
{
    auto* bytes = static_cast<unsigned char*>(malloc(strlen(text)));
    memcpy(bytes, text, strlen(text));
    return bytes;
}

} // namespace

TEST(Data, CopyGivesSeparateBytesWithEqualContents)
{
    const Data original = makeData("abc");
    Data copy(original);
    ASSERT_EQ(textOf(copy), "abc");
    // Two objects holding one buffer would both free it, so equal contents must sit at different
    // addresses.
    EXPECT_NE(copy.getBytes(), original.getBytes());

    Data assigned;
    assigned = original;
    EXPECT_EQ(textOf(assigned), "abc");
    EXPECT_NE(assigned.getBytes(), original.getBytes());
}

TEST(Data, CopyOfNothingLeavesItEmpty)
{
    const unsigned char bytes[] = {1, 2, 3};
    struct Case
    {
        const char* name;
        const unsigned char* bytes;
        int64_t size;
    };
    const Case kCases[] = {
        {"size 0", bytes, 0},
        {"negative size", bytes, -1},
        {"null bytes", nullptr, 3},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Starts with held bytes, to show that a copy of nothing drops the old contents instead of
        // leaving them.
        Data data = makeData("held");
        data.copy(c.bytes, c.size);
        EXPECT_EQ(data.getBytes(), nullptr);
        EXPECT_EQ(data.getSize(), 0);
        EXPECT_TRUE(data.isNull());
    }

    const Data empty;
    const Data copy(empty);
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(Data::Null.isNull());
}

TEST(Data, BufferOfSizeZeroCountsAsNull)
{
    Data data;
    // The pointer is set but the size is 0, so isNull has to look at the size as well.
    data.fastSet(mallocText("x"), 0);
    EXPECT_NE(data.getBytes(), nullptr);
    EXPECT_TRUE(data.isNull());
}

TEST(Data, MoveLeavesTheSourceEmpty)
{
    Data source = makeData("abc");
    const unsigned char* bytes = source.getBytes();

    Data constructed(std::move(source));
    // The same address proves the buffer was handed over, not duplicated.
    EXPECT_EQ(constructed.getBytes(), bytes);
    EXPECT_EQ(source.getBytes(), nullptr);
    EXPECT_EQ(source.getSize(), 0);

    Data assigned;
    assigned = std::move(constructed);
    EXPECT_EQ(assigned.getBytes(), bytes);
    EXPECT_EQ(textOf(assigned), "abc");
    EXPECT_TRUE(constructed.isNull());
}

// Adopting a buffer over one already held must free the old one; the sanitizer build reports
// the leak otherwise.
TEST(Data, AdoptingOverHeldBytesFreesThem)
{
    Data data = makeData("old");
    data.fastSet(mallocText("new"), 3);
    EXPECT_EQ(textOf(data), "new");

    data = makeData("moved");
    EXPECT_EQ(textOf(data), "moved");

    // Adopting the buffer already held keeps it.
    data.fastSet(data.getBytes(), 2);
    // The size alone changed: the buffer begins with "moved", and 2 bytes of it are now visible.
    EXPECT_EQ(textOf(data), "mo");
}

TEST(Data, SelfAssignmentKeepsTheBytes)
{
    Data data = makeData("abc");
    Data& alias = data;
    data = alias;
    EXPECT_EQ(textOf(data), "abc");
    // Without a check for itself, the move would free or clear the bytes before taking them.
    data = std::move(alias);
    EXPECT_EQ(textOf(data), "abc");
}
