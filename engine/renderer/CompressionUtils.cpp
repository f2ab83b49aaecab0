/*
 * Turns compressed buffers into malloc'ed ones through zlib. Plain zlib or gzip input runs through
 * a loop that doubles its output buffer until the stream ends, since the final size is unknown. A
 * CCZ buffer declares its size, so it is checked, deciphered into a copy if needed, and inflated
 * in a single call. Both routes null the output pointer first and set it only on success, so a
 * failed call leaves nothing to free. The only shared state is the key stream, built once under a
 * once-flag.
 */
#include "renderer/CompressionUtils.h"

#include "core/Log.h"

#include <algorithm>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace e2d {
namespace {

constexpr int kKeyStreamWords = 1024;
constexpr int kFullyEnciphered = 512; // leading words all enciphered
constexpr int kEncipherStride = 64;   // then every 64th word

// This system supplies no key: the application never sets one.
constexpr uint32_t kCczKey[4] = {0, 0, 0, 0};

uint32_t readBigEndian32(const unsigned char* p)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow
    // int. Bytes 00 01 00 00 give 65536.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

// XXTEA encipherment of a zeroed block; built once, then only read.
const uint32_t* cczKeyStream()
{
    static uint32_t stream[kKeyStreamWords];
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr uint32_t kDelta = 0x9e3779b9;
        constexpr int n = kKeyStreamWords;
        std::memset(stream, 0, sizeof(stream));
        // Integer division makes 52 / 1024 zero, so this block size gets 6 rounds.
        int rounds = 6 + 52 / n;
        uint32_t sum = 0;
        // The block is circular: the left neighbour of word 0 is the last word.
        uint32_t z = stream[n - 1];
        do
        {
            sum += kDelta;
            const uint32_t e = (sum >> 2) & 3;
            uint32_t y = 0;
            int p = 0;
            // Captures by reference, so each call mixes the current y, z, p, sum and e; y and z
            // must be updated before it runs.
            auto mx = [&]() {
                return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (kCczKey[(p & 3) ^ e] ^ z));
            };
            for (p = 0; p < n - 1; ++p)
            {
                y = stream[p + 1];
                z = stream[p] += mx();
            }
            // The last word's right neighbour is word 0, already changed in this round. p is 1023
            // here, left so by the loop, and mx still reads it.
            y = stream[0];
            z = stream[n - 1] += mx();
        } while (--rounds);
    });
    return stream;
}

// Words are the file's 32-bit words in memory order, starting at header offset 12.
void decipherCcz(unsigned char* bytes, int64_t length)
{
    const uint32_t* key = cczKeyStream();
    unsigned char* words = bytes + 12;
    // Counts whole words only, so one to three trailing bytes stay as they are. The caller has
    // checked for a full header, so the count is at least 1.
    const int64_t count = (length - 12) / 4;
    int keyIndex = 0;
    auto xorWord = [&](int64_t i) {
        uint32_t word = 0;
        std::memcpy(&word, words + i * 4, 4);
        word ^= key[keyIndex];
        std::memcpy(words + i * 4, &word, 4);
        // The key advances per enciphered word, not per file word: word 512 takes key 512, word
        // 576 takes key 513, and word 33280 wraps round to key 0.
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    };
    int64_t i = 0;
    for (; i < count && i < kFullyEnciphered; ++i)
        xorWord(i);
    for (; i < count; i += kEncipherStride)
        xorWord(i);
}

} // namespace

int64_t CompressionUtils::inflateWithSizeHint(const unsigned char* in, int64_t inLength, unsigned char** out,
                                              int64_t sizeHint)
{
    if (!out)
        return 0;
    *out = nullptr;
    // zlib counts its input in a 32-bit uInt, so a longer buffer would be cut short by the cast
    // below.
    if (!in || inLength <= 0 || inLength > int64_t(UINT_MAX))
    {
        log("CompressionUtils: nothing to inflate");
        return 0;
    }
    // The hint only sets the first allocation; a wrong one costs regrowth or spare room, not
    // correctness.
    int64_t capacity = sizeHint > 0 ? std::min(sizeHint, kMaxInflatedLength) : kDefaultSizeHint;
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(capacity)));
    if (!buffer)
    {
        log("CompressionUtils: out of memory for %lld bytes", static_cast<long long>(capacity));
        return 0;
    }

    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = uInt(inLength);
    stream.next_out = buffer;
    stream.avail_out = uInt(capacity);
    // 15 + 32: window of 32 KB, zlib or gzip header detected.
    int status = inflateInit2(&stream, 15 + 32);
    if (status != Z_OK)
    {
        log("CompressionUtils: inflateInit2 failed (%d)", status);
        std::free(buffer);
        return 0;
    }

    const char* failure = nullptr;
    for (;;)
    {
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
        {
            // A second gzip member or anything else after the first would be silently dropped;
            // one stream per buffer keeps the result the whole of the input.
            if (stream.avail_in > 0)
                failure = "bytes after the end of the compressed stream";
            else if (stream.total_out == 0)
                failure = "the stream inflates to nothing";
            break;
        }
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR)
        {
            failure = "corrupt data";
            break;
        }
        if (status == Z_MEM_ERROR)
        {
            failure = "out of memory";
            break;
        }
        // Tested only after the end and error statuses: spare output means zlib stopped for want
        // of input, while a full buffer falls through to growing.
        if (stream.avail_out > 0)
        {
            // Room left but no progress possible: the input ended before the stream did.
            if (stream.avail_in == 0 || status == Z_BUF_ERROR)
            {
                failure = "truncated data";
                break;
            }
            continue;
        }
        if (capacity >= kMaxInflatedLength)
        {
            failure = "inflated data exceeds the size limit";
            break;
        }
        // From the default 256 KB, a 600 KB result takes two doublings, to 512 KB and then 1 MB;
        // eight reach the 64 MB cap exactly.
        const int64_t grown = std::min(capacity * 2, kMaxInflatedLength);
        // A separate pointer, because a failed realloc leaves the old block allocated and it must
        // still be freed below.
        auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, size_t(grown)));
        if (!bigger)
        {
            failure = "out of memory";
            break;
        }
        buffer = bigger;
        // The block may have moved, so the output pointer is rebuilt; writing resumes at the old
        // capacity, where the full buffer ended.
        stream.next_out = buffer + capacity;
        stream.avail_out = uInt(grown - capacity);
        capacity = grown;
    }
    // avail_out is the unused tail of the buffer: a capacity of 524288 with 100000 left gives
    // 424288 bytes.
    const int64_t length = capacity - stream.avail_out;
    inflateEnd(&stream);
    if (failure)
    {
        log("CompressionUtils: inflate failed: %s", failure);
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return length;
}

int64_t CompressionUtils::inflateMemory(const unsigned char* in, int64_t inLength, unsigned char** out)
{
    return inflateWithSizeHint(in, inLength, out, kDefaultSizeHint);
}

bool CompressionUtils::isGzipData(const unsigned char* bytes, int64_t length)
{
    return bytes && length >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

bool CompressionUtils::isCczData(const unsigned char* bytes, int64_t length)
{
    // Demanding the whole header here lets inflateCcz read every header field without further
    // length checks.
    return bytes && length >= kCczHeaderLength && bytes[0] == 'C' && bytes[1] == 'C' && bytes[2] == 'Z' &&
           (bytes[3] == '!' || bytes[3] == 'p');
}

int64_t CompressionUtils::inflateCcz(const unsigned char* in, int64_t inLength, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!isCczData(in, inLength))
    {
        log("CompressionUtils: not a CCZ buffer (%lld bytes)", static_cast<long long>(inLength));
        return -1;
    }
    const bool enciphered = in[3] == 'p';
    const uint16_t compressionType = readBigEndian16(in + 4);
    const uint16_t version = readBigEndian16(in + 6);
    // Plain buffers may be version 0, 1 or 2, enciphered ones only version 0; the compression type
    // must be 0 for both.
    if (compressionType != 0 || (enciphered ? version != 0 : version > 2))
    {
        log("CompressionUtils: unsupported CCZ version %u or compression type %u", version, compressionType);
        return -1;
    }

    std::vector<unsigned char> deciphered;
    const unsigned char* source = in;
    if (enciphered)
    {
        deciphered.assign(in, in + inLength);
        decipherCcz(deciphered.data(), inLength);
        source = deciphered.data();
    }

    // Read from source, not in: the length is the first enciphered word, so it only makes sense
    // after deciphering.
    const uint32_t declared = readBigEndian32(source + 12);
    if (declared == 0 || int64_t(declared) > kMaxInflatedLength)
    {
        log("CompressionUtils: CCZ length %u out of range", declared);
        return -1;
    }
    const int64_t payload = inLength - kCczHeaderLength;
    auto* buffer = static_cast<unsigned char*>(std::malloc(declared));
    if (!buffer)
    {
        log("CompressionUtils: out of memory for a CCZ buffer of %u bytes", declared);
        return -1;
    }
    // Both lengths go in as limits and come back as the bytes written and the input bytes used,
    // which the check below compares.
    uLongf length = declared;
    uLong consumed = uLong(payload);
    const int status = uncompress2(buffer, &length, source + kCczHeaderLength, &consumed);
    // A stream shorter than its header claims would leave the tail undefined; bytes after the
    // stream's end are refused as the memory inflater refuses them.
    if (status != Z_OK || length != declared || consumed != uLong(payload))
    {
        log("CompressionUtils: CCZ inflate failed (%d, %lu of %u bytes, %lu of %lld input bytes used)", status,
            static_cast<unsigned long>(length), declared, static_cast<unsigned long>(consumed),
            static_cast<long long>(payload));
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return int64_t(length);
}

} // namespace e2d
