/*
 * Appends encoded primitives to a growing byte vector, with a bit position inside its last byte
 * for integer codes. Integers, floats and strings come down to bit and byte writes that check the
 * stored error, so the output stops growing after the first refusal.
 */
#include "layout-reader/LytOutputStream.h"

#include <cmath>
#include <cstring>

namespace layoutreader {

void LytOutputStream::fail(const std::string& reason)
{
    if (ok())
    {
        error_ = reason.empty() ? "failed" : reason;
    }
}

void LytOutputStream::writeBit(bool bit)
{
    if (!ok())
    {
        return;
    }
    // A byte is added only when a bit needs it, so a code that fills its last byte gets no padding
    // byte.
    if (bit_ == 0)
    {
        bytes_.push_back(0);
    }
    if (bit)
    {
        bytes_.back() |= static_cast<unsigned char>(1u << bit_);
    }
    bit_ = (bit_ + 1) % 8;
}

void LytOutputStream::writeCode(uint64_t v)
{
    // Ends as the position of the highest set bit: v = 5 gives 2 and is written as the bits 00101.
    int bits = 0;
    while ((v >> (bits + 1)) != 0)
    {
        ++bits;
    }
    for (int i = 0; i < bits; ++i)
    {
        writeBit(false);
    }
    writeBit(true);
    for (int k = bits - 1; k >= 0; --k)
    {
        writeBit((v >> k) & 1);
    }
    // The unused high bits of the last byte stay zero, and the next write opens a new byte.
    bit_ = 0;
}

void LytOutputStream::writeUnsigned(uint32_t value)
{
    if (value > kMaxUnsigned)
    {
        fail("unsigned value " + std::to_string(value) + " above 2^32 - 2");
        return;
    }
    writeCode(uint64_t(value) + 1);
}

void LytOutputStream::writeSigned(int32_t value)
{
    // Only -2^31 can fail here; kMaxSigned is the largest int32_t, so no upper check is needed.
    if (value < -kMaxSigned)
    {
        fail("signed value " + std::to_string(value) + " outside +-(2^31 - 1)");
        return;
    }
    const uint64_t magnitude = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
    // 2 becomes 5 and -2 becomes 4, which readSigned maps back.
    writeCode(value < 0 ? 2 * magnitude : 2 * magnitude + 1);
}

void LytOutputStream::writeByte(uint8_t value)
{
    if (ok())
    {
        bit_ = 0;
        bytes_.push_back(value);
    }
}

void LytOutputStream::writeBool(bool value)
{
    writeByte(value ? 1 : 0);
}

void LytOutputStream::writeFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Only +0.0 has all bits clear; -0.0 compares equal to it but must keep its sign.
    if (bits == 0)
    {
        writeByte(0);
    }
    else if (value == 1.0f)
    {
        writeByte(1);
    }
    else if (value == -1.0f)
    {
        writeByte(2);
    }
    else if (value == 0.5f)
    {
        writeByte(3);
    }
    else if (value != 0.0f && std::fabs(value) < 16777216.0f && value == std::trunc(value))
    {
        // The magnitude bound keeps the cast in range and shuts out NaN, whose comparison is
        // false. 3.0 takes this form, while 2.5 goes raw.
        writeByte(4);
        writeSigned(static_cast<int32_t>(value));
    }
    else
    {
        writeByte(5);
        for (int i = 0; i < 4; ++i)
        {
            writeByte(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
}

void LytOutputStream::writeString(const std::string& text)
{
    if (text.size() > kMaxStringLength)
    {
        fail("text of " + std::to_string(text.size()) + " bytes over 65,535");
        return;
    }
    if (text.find('\0') != std::string::npos)
    {
        fail("text holds a zero byte");
        return;
    }
    writeByte(static_cast<uint8_t>(text.size() >> 8));
    writeByte(static_cast<uint8_t>(text.size()));
    writeBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void LytOutputStream::writeBytes(const unsigned char* bytes, size_t size)
{
    if (ok() && size > 0)
    {
        bit_ = 0;
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
}

} // namespace layoutreader
