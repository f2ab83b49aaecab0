#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace layoutreader {

// Writes the primitives of a ".lyti" stream, the mirror of LytInputStream. It refuses what would
// read back changed (a text with a zero byte or over 65,535 bytes, an unsigned value above
// 2^32 - 2, a signed value outside +-(2^31 - 1)): the first refusal is kept and later writes do
// nothing.
class LytOutputStream
{
public:
    static constexpr uint32_t kMaxUnsigned = 0xFFFFFFFEu;
    static constexpr int32_t kMaxSigned = 0x7FFFFFFF;
    static constexpr size_t kMaxStringLength = 0xFFFF;

    void writeBit(bool bit);
    void writeUnsigned(uint32_t value);
    void writeSigned(int32_t value);
    void writeByte(uint8_t value);
    void writeBool(bool value);
    // The shortest exact form: types 0 to 3 for 0.0, 1.0, -1.0 and 0.5, type 4 for other whole
    // numbers below 2^24 in magnitude, else raw (type 5); -0.0 and NaNs go raw, bits kept.
    void writeFloat(float value);
    void writeString(const std::string& text);
    void writeBytes(const unsigned char* bytes, size_t size);

    void fail(const std::string& reason);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const std::vector<unsigned char>& bytes() const { return bytes_; }
    std::vector<unsigned char>&& takeBytes() { return std::move(bytes_); }

private:
    // Writes the Elias-gamma code of v (at least 1), then pads to the byte end.
    void writeCode(uint64_t v);

    std::vector<unsigned char> bytes_;
    int bit_ = 0; // bit position inside the last byte; 0 when byte-aligned
    std::string error_;
};

} // namespace layoutreader
