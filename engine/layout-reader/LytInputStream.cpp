/*
 * Decodes bits, variable-length integers, floats and strings from a borrowed buffer through a byte
 * cursor and a bit cursor. Reads pass through need, directly or by way of another read, and it
 * refuses once a failure is stored or when too few bytes are left. Integer codes end byte-aligned,
 * and the byte-wise reads rely on that because they look at the byte cursor alone.
 */
#include "layout-reader/LytInputStream.h"

#include "core/Data.h"

#include <cstring>

namespace layoutreader {

namespace {

const std::string kEmpty;

} // namespace

// A null buffer counts as empty, so the first read fails on its bounds instead of touching the
// pointer.
LytInputStream::LytInputStream(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

LytInputStream::LytInputStream(const e2d::Data& data)
    : LytInputStream(data.getBytes(), data.getSize() > 0 ? static_cast<size_t>(data.getSize()) : 0)
{
}

void LytInputStream::fail(const std::string& reason)
{
    fail(reason, byte_);
}

void LytInputStream::fail(const std::string& reason, size_t offset)
{
    if (ok())
    {
        error_.offset = offset;
        // An empty reason would make ok() report success, so a fixed text takes its place.
        error_.reason = reason.empty() ? "failed" : reason;
    }
}

bool LytInputStream::need(size_t count, const char* what)
{
    if (!ok())
    {
        return false;
    }
    if (count > remaining())
    {
        fail(std::string("unexpected end of data reading ") + what);
        return false;
    }
    return true;
}

void LytInputStream::alignToByte()
{
    if (bit_ != 0)
    {
        bit_ = 0;
        ++byte_;
    }
}

bool LytInputStream::readBit()
{
    if (!need(1, "a bit"))
    {
        return false;
    }
    const bool bit = (bytes_[byte_] >> bit_) & 1;
    if (++bit_ == 8)
    {
        bit_ = 0;
        ++byte_;
    }
    return bit;
}

uint32_t LytInputStream::readUnsigned()
{
    int zeros = 0;
    while (!readBit())
    {
        if (!ok())
        {
            return 0;
        }
        if (++zeros >= 32)
        {
            fail("integer code of 32 or more leading zero bits overflows 32 bits");
            return 0;
        }
    }
    // Summed in 64 bits so the largest code, 2^32 - 1, fits before the minus one.
    uint64_t accumulator = 0;
    for (int k = zeros - 1; k >= 0; --k)
    {
        if (readBit())
        {
            accumulator |= uint64_t(1) << k;
        }
    }
    if (!ok())
    {
        return 0;
    }
    alignToByte();
    // The bits 00101 give two zeros and an accumulator of 1, so the value is 1 + 4 - 1 = 4.
    return static_cast<uint32_t>(accumulator + (uint64_t(1) << zeros) - 1);
}

int32_t LytInputStream::readSigned()
{
    // The code v is the unsigned value plus one: odd v gives v / 2, even v gives -(v / 2).
    const uint64_t v = uint64_t(readUnsigned()) + 1;
    if (!ok())
    {
        return 0;
    }
    const int64_t half = static_cast<int64_t>(v / 2);
    // An unsigned 4 gives v = 5 and so 2; an unsigned 3 gives v = 4 and so -2.
    return static_cast<int32_t>((v & 1) ? half : -half);
}

uint8_t LytInputStream::readByte()
{
    if (!need(1, "a byte"))
    {
        return 0;
    }
    return bytes_[byte_++];
}

bool LytInputStream::readBool()
{
    return readByte() != 0;
}

float LytInputStream::readFloat()
{
    const uint8_t type = readByte();
    if (!ok())
    {
        return 0.0f;
    }
    switch (type)
    {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readSigned());
    default:
        break;
    }
    if (!need(4, "a float"))
    {
        return 0.0f;
    }
    // Assembled with shifts, so the result does not depend on the byte order of the machine.
    const uint32_t bits = uint32_t(bytes_[byte_]) | uint32_t(bytes_[byte_ + 1]) << 8 |
                          uint32_t(bytes_[byte_ + 2]) << 16 | uint32_t(bytes_[byte_ + 3]) << 24;
    byte_ += 4;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string LytInputStream::readString()
{
    if (!need(2, "a string length"))
    {
        return std::string();
    }
    // The length bytes 01 02 give 258.
    const size_t length = size_t(bytes_[byte_]) << 8 | bytes_[byte_ + 1];
    byte_ += 2;
    if (!need(length, "a string"))
    {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(bytes_ + byte_);
    byte_ += length;
    const void* zero = std::memchr(text, 0, length);
    return std::string(text, zero ? static_cast<const char*>(zero) - text : length);
}

const std::string& LytInputStream::readCachedString(const std::vector<std::string>& table)
{
    // The start of the index is kept so that an error points at it and not past it.
    const size_t at = byte_;
    const uint32_t index = readUnsigned();
    if (!ok())
    {
        return kEmpty;
    }
    if (index >= table.size())
    {
        fail("string index " + std::to_string(index) + " outside a table of " + std::to_string(table.size()), at);
        return kEmpty;
    }
    return table[index];
}

bool LytInputStream::checkCount(uint64_t count, size_t minBytesEach, const char* what)
{
    if (!ok())
    {
        return false;
    }
    // Dividing the bytes left avoids the overflow that multiplying the count could cause; a size
    // of zero is taken as 1. With 10 bytes left and 3 bytes each, 3 elements pass and 4 fail.
    if (count > remaining() / (minBytesEach ? minBytesEach : 1))
    {
        fail(std::string("count of ") + std::to_string(count) + " " + what + " exceeds the " +
             std::to_string(remaining()) + " bytes left");
        return false;
    }
    return true;
}

} // namespace layoutreader
