/*
 * Tests the decompression of gzip, zlib and CCZ data, both for exact output and for the way
 * failures are reported. Helpers build the input in memory, compress or damage it, and pass it to
 * CompressionUtils as a raw pointer and a length. On success the functions hand back a buffer that
 * the test releases with std::free; on failure the out pointer must end up null. Failure is 0 from
 * inflateMemory but -1 from inflateCcz, and both must leave a line on stdout, which the tests
 * capture around the call.
 */
#include "renderer/CompressionUtils.h"

#include "support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace e2d::test {
namespace {

// The low byte of i * 7 repeats every 256 bytes, so i >> 9 is mixed in to make later stretches
// differ: index 0 gives 0, index 512 gives 0 ^ 1 = 1. Output taken from the wrong offset therefore
// shows up in a comparison.
Bytes patterned(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>((i * 7) ^ (i >> 9));
    return data;
}

// A zlib stream of `size` zero bytes, built without holding them all.
Bytes zeroStream(size_t size)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    const Bytes zeros(1 << 20);
    Bytes out;
    unsigned char chunk[1 << 16];
    size_t left = size;
    int flush = Z_NO_FLUSH;
    do
    {
        // The last step takes what is left and switches to Z_FINISH, which makes zlib write the
        // stream's trailer. A size of 0 still makes one pass with no input and Z_FINISH, so the
        // stream is complete even then.
        const size_t take = std::min(left, zeros.size());
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = uInt(take);
        // A completely filled chunk means deflate may still hold output or unread input, so it is
        // called again with the same flush value until some room is left over.
        do
        {
            stream.next_out = chunk;
            stream.avail_out = sizeof(chunk);
            deflate(&stream, flush);
            out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// The key stream of the all-zero key: XXTEA (delta 0x9e3779b9, 6 rounds) over 1,024 zero
// words, written out from the cipher's published definition.
std::vector<uint32_t> zeroKeyStream()
{
    std::vector<uint32_t> v(1024, 0);
    const uint32_t n = 1024;
    uint32_t sum = 0;
    // z carries the word updated just before, and the first step of a round needs the last word
    // for that. y wraps the same way: at p = 1023 it reads v[0], which this round has already
    // changed.
    uint32_t z = v[n - 1];
    for (int round = 0; round < 6; ++round)
    {
        sum += 0x9e3779b9u;
        // Every key word is 0, so the key term is z alone.
        for (uint32_t p = 0; p < n; ++p)
        {
            const uint32_t y = v[(p + 1) % n];
            const uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (0u ^ z));
            z = v[p] += mx;
        }
    }
    return v;
}

// Returns what inflateMemory returned and copies the buffer into result. On failure out stays
// null, result keeps its old content and std::free(nullptr) does nothing.
int64_t inflateAll(const Bytes& in, Bytes& result)
{
    unsigned char* out = nullptr;
    const int64_t length = CompressionUtils::inflateMemory(in.data(), int64_t(in.size()), &out);
    if (out)
        result.assign(out, out + length);
    std::free(out);
    return length;
}

Bytes joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

TEST(CompressionUtils, GzipPayloadLargerThanTheFirstGuessInflatesCompletely)
{
    const Bytes data = patterned(1'000'000);
    Bytes result;
    ASSERT_EQ(inflateAll(gzipBytes(data), result), int64_t(data.size()));
    EXPECT_EQ(result, data);
}

// 0 is the only failure value and never comes with a buffer: an empty stream and bytes after the
// stream's end fail like corrupt data, so no caller can leak a buffer or trust an empty one.
TEST(CompressionUtils, BadStreamsInflateToNothingWithALogLine)
{
    const Bytes good = gzipBytes(patterned(5000));
    Bytes corrupt = good;
    // A plain gzip header takes 10 bytes, so damage from byte 12 on leaves the header recognisable
    // and hits the deflate data behind it.
    for (size_t i = 12; i < 40; ++i)
        corrupt[i] ^= 0x5A;
    const Bytes truncated(good.begin(), good.begin() + long(good.size() / 2));
    const Bytes emptyMember = gzipBytes({});
    const Bytes zlibStream = zlibBytes(patterned(16));
    const struct
    {
        const char* name;
        Bytes data;
        const char* reason;
    } cases[] = {
        {"corrupt", corrupt, "corrupt data"},
        {"truncated", truncated, "truncated data"},
        {"not deflate", Bytes{1, 2, 3, 4, 5}, "corrupt data"},
        {"empty gzip member", emptyMember, "inflates to nothing"},
        {"empty zlib stream", zlibBytes({}), "inflates to nothing"},
        {"empty member then text", joined(emptyMember, Bytes{'t', 'e', 'x', 't'}), "bytes after the end"},
        {"member then zero padding", joined(good, Bytes(8, 0)), "bytes after the end"},
        {"two gzip members", joined(good, good), "bytes after the end"},
        {"zlib stream then a byte", joined(zlibStream, Bytes{0}), "bytes after the end"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // out starts out pointing at a real byte, so the null check at the end proves that
        // inflateMemory cleared the pointer itself and did not just leave it alone.
        unsigned char sentinel = 0;
        unsigned char* out = &sentinel;
        testing::internal::CaptureStdout();
        EXPECT_EQ(CompressionUtils::inflateMemory(c.data.data(), int64_t(c.data.size()), &out), 0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("CompressionUtils: inflate failed"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(out, nullptr);
    }
    // The same zlib stream alone is a success.
    Bytes result;
    EXPECT_EQ(inflateAll(zlibStream, result), 16);
    EXPECT_EQ(result, patterned(16));
}

TEST(CompressionUtils, InflateStopsAtTheSizeLimit)
{
    // The stream is valid and complete but 4,096 bytes over the limit, so its length is the one
    // reason to refuse it.
    const Bytes bomb = zeroStream(size_t(CompressionUtils::kMaxInflatedLength) + 4096);
    Bytes result;
    testing::internal::CaptureStdout();
    EXPECT_EQ(inflateAll(bomb, result), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("exceeds the size limit"), std::string::npos);
}

TEST(CompressionUtils, RecognisesGzipAndCczHeaders)
{
    const unsigned char gzip[] = {0x1F, 0x8B};
    // The other 12 bytes are zero. The header is recognised by its four characters and a length of
    // at least 16; version and declared length are left to inflateCcz.
    const unsigned char ccz[16] = {'C', 'C', 'Z', '!'};
    const unsigned char enciphered[16] = {'C', 'C', 'Z', 'p'};
    const unsigned char other[16] = {'C', 'C', 'Z', 'q'};
    EXPECT_TRUE(CompressionUtils::isGzipData(gzip, 2));
    EXPECT_FALSE(CompressionUtils::isGzipData(gzip, 1));
    EXPECT_TRUE(CompressionUtils::isCczData(ccz, 16));
    EXPECT_TRUE(CompressionUtils::isCczData(enciphered, 16));
    EXPECT_FALSE(CompressionUtils::isCczData(ccz, 15));
    EXPECT_FALSE(CompressionUtils::isCczData(other, 16));
}

TEST(CompressionUtils, CczContainerInflatesToItsDeclaredLength)
{
    const Bytes data = patterned(70'000);
    const Bytes ccz = cczBytes(data);
    unsigned char* out = nullptr;
    ASSERT_EQ(CompressionUtils::inflateCcz(ccz.data(), int64_t(ccz.size()), &out), int64_t(data.size()));
    EXPECT_EQ(Bytes(out, out + data.size()), data);
    std::free(out);
}

TEST(CompressionUtils, EncipheredCczIsDecipheredWithTheZeroKey)
{
    // Long enough that words past the first 512 are enciphered every 64th.
    const Bytes data = patterned(200'000);
    Bytes ccz = cczBytes(data);
    // Deflate level 0 keeps the stream long; the container's header is reused.
    uLongf size = compressBound(uLong(data.size()));
    // compressBound gives the worst-case size. compress2 then overwrites size with the real one,
    // and the buffer is cut to it so that no unused bytes follow the stream.
    Bytes stored(size);
    compress2(stored.data(), &size, data.data(), uLong(data.size()), 0);
    stored.resize(size);
    ccz.resize(16);
    ccz.insert(ccz.end(), stored.begin(), stored.end());
    ccz[3] = 'p';
    ccz[7] = 0;
    const std::vector<uint32_t> key = zeroKeyStream();
    // The enciphered part starts at byte 12, so it covers the declared length as well as the
    // stream. Up to 3 bytes that do not fill a last word stay as they are.
    const size_t words = (ccz.size() - 12) / 4;
    size_t k = 0;
    // XOR undoes itself, so the same step enciphers and deciphers. k moves on per enciphered word,
    // not per word of the file: word 512 uses key[512], but the next one, word 576, uses key[513].
    // memcpy avoids reading the byte array through a uint32_t pointer.
    auto encipher = [&](size_t word) {
        uint32_t value = 0;
        std::memcpy(&value, &ccz[12 + word * 4], 4);
        value ^= key[k];
        std::memcpy(&ccz[12 + word * 4], &value, 4);
        k = (k + 1) % key.size();
    };
    size_t i = 0;
    for (; i < words && i < 512; ++i)
        encipher(i);
    for (; i < words; i += 64)
        encipher(i);
    // The first 512 words and 512 more at steps of 64 use up the 1,024 key words. Word 512 + 64 *
    // 512 = 33,280 is the first to use key[0] again, so the file has to reach past it.
    ASSERT_GT(words, 512u + 64 * 512); // the key stream wraps

    const Bytes original = ccz;
    unsigned char* out = nullptr;
    ASSERT_EQ(CompressionUtils::inflateCcz(ccz.data(), int64_t(ccz.size()), &out), int64_t(data.size()));
    EXPECT_EQ(Bytes(out, out + data.size()), data);
    std::free(out);
    EXPECT_EQ(ccz, original); // deciphered in a copy
}

TEST(CompressionUtils, BadCczHeadersAreRejected)
{
    const Bytes good = cczBytes(patterned(1000));
    // Works on a copy, so a case differs from the good container in the one byte it names. The
    // length at bytes 12 to 15 is big-endian: 1000 is 00 00 03 E8, so 0x01 at offset 12 declares
    // 16,778,216 bytes and 0x00 at offset 14 declares 232.
    auto edited = [&](size_t offset, unsigned char value) {
        Bytes copy = good;
        copy[offset] = value;
        return copy;
    };
    Bytes enciphered = edited(3, 'p');
    enciphered[7] = 1; // enciphered files must have version 0
    const struct
    {
        const char* name;
        Bytes data;
    } cases[] = {
        {"plain version 3", edited(7, 3)},
        {"compression type 1", edited(5, 1)},
        {"enciphered version 1", enciphered},
        {"declared length larger than the stream", edited(12, 0x01)},
        {"declared length smaller than the stream", edited(14, 0x00)},
        {"short header", Bytes(good.begin(), good.begin() + 12)},
        {"header only", Bytes(good.begin(), good.begin() + 16)},
        {"bytes after the stream", joined(good, Bytes(4, 0))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unsigned char* out = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_EQ(CompressionUtils::inflateCcz(c.data.data(), int64_t(c.data.size()), &out), -1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("CompressionUtils:"), std::string::npos);
        EXPECT_EQ(out, nullptr);
    }
}

} // namespace e2d::test
