#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2d {
class Data;
}

namespace layoutreader {

// Where and why a layout stream stopped making sense.
struct LytError
{
    size_t offset = 0; // byte position of the read that failed
    std::string reason;
};

// Reads the primitives of a ".lyti" stream from a borrowed buffer. Every read is bounds-checked:
// the first failure is kept with its offset and reason, and from then on every read gives zero
// (an empty text, false, 0) without moving, so a caller may check once after a whole record.
class LytInputStream
{
public:
    LytInputStream(const unsigned char* bytes, size_t size);
    // Borrows the data's buffer; the data must outlive the stream.
    explicit LytInputStream(const e2d::Data& data);

    // Bit number bitPosition of the current byte, from bit 0 up.
    bool readBit();
    // An Elias-gamma code, byte-aligned at its end. 32 or more leading zero bits fail (the value
    // would not fit 32 bits), so the largest value is 2^32 - 2.
    uint32_t readUnsigned();
    // The same code mapped 1, 2, 3, 4, 5 -> 0, -1, 1, -2, 2; within +-(2^31 - 1).
    int32_t readSigned();
    uint8_t readByte();
    bool readBool();
    // A type byte: 0 -> 0.0, 1 -> 1.0, 2 -> -1.0, 3 -> 0.5, 4 -> a signed integer, any other type
    // -> four raw little-endian bytes of an IEEE-754 single.
    float readFloat();
    // A 16-bit big-endian length and that many bytes; the text ends at the first zero byte
    // inside them, yet the stream advances by the whole length.
    std::string readString();
    // An index into the file's string table; an index outside it fails.
    const std::string& readCachedString(const std::vector<std::string>& table);
    // Fails unless count elements of at least minBytesEach bytes each fit in what is left; call it
    // before allocating for a count read from the stream.
    bool checkCount(uint64_t count, size_t minBytesEach, const char* what);

    // Records a failure at the current position (or at offset) unless one is already kept.
    void fail(const std::string& reason);
    void fail(const std::string& reason, size_t offset);

    bool ok() const { return error_.reason.empty(); }
    const LytError& error() const { return error_; }
    size_t position() const { return byte_; }
    int bitPosition() const { return bit_; }
    size_t remaining() const { return size_ - byte_; }

private:
    void alignToByte();
    bool need(size_t count, const char* what);

    const unsigned char* bytes_ = nullptr; // borrowed
    size_t size_ = 0;
    size_t byte_ = 0;
    int bit_ = 0;
    LytError error_;
};

} // namespace layoutreader
