#pragma once

#include <cstdint>

namespace e2d {

// Inflates zlib and gzip data and reads the CCZ container (a zlib stream behind a 16-byte
// header, optionally enciphered). Every inflated size is bounded by kMaxInflatedLength, so a
// hostile stream cannot take unbounded memory. Re-entrant; safe on the texture loader thread.
class CompressionUtils
{
public:
    static constexpr int64_t kDefaultSizeHint = 256 * 1024;
    static constexpr int64_t kMaxInflatedLength = 64LL * 1024 * 1024;
    static constexpr int64_t kCczHeaderLength = 16;

    // Inflates zlib or gzip data (detected from the header) into a malloc'ed buffer returned
    // through out; the caller frees it. The input must be exactly one zlib stream or one gzip
    // member: bytes after its end make the data corrupt, and a stream that inflates to nothing
    // counts as a failure too. So a positive length always comes with a buffer, and 0 always
    // means failure with *out null and a log line; callers need test only the length.
    [[nodiscard]] static int64_t inflateWithSizeHint(const unsigned char* in, int64_t inLength, unsigned char** out,
                                                     int64_t sizeHint);
    [[nodiscard]] static int64_t inflateMemory(const unsigned char* in, int64_t inLength, unsigned char** out);

    static bool isGzipData(const unsigned char* bytes, int64_t length);
    static bool isCczData(const unsigned char* bytes, int64_t length);

    // The inflated length of a CCZ buffer with the bytes in a malloc'ed *out, or -1 and *out
    // null. The same rule as above: the zlib stream must end exactly at the end of the buffer and
    // hold the declared length, which is never 0, so a success is always a non-empty buffer. The
    // input is never modified; an enciphered buffer is deciphered in a copy.
    [[nodiscard]] static int64_t inflateCcz(const unsigned char* in, int64_t inLength, unsigned char** out);
};

} // namespace e2d
