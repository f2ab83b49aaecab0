/*
 * Computes a SHA-1 digest from bytes handed over in pieces of any positive length. addBytes
 * collects them in a 64-byte block and calls process each time the block is full, which folds it
 * into the five words of h_. getDigest pads the message through the same addBytes, so the object's
 * state is used up afterwards and a further message needs a new object.
 */
#include "library/sha1.h"

#include "common/CommonDefines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A broken contract here is the caller's bug; the hash must never run on with bad input.
void fatalCheck(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "SHA1: assertion failed: %s\n", what);
        std::abort();
    }
}

std::uint32_t rotl(std::uint32_t x, int n)
{
    // n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value; the
    // callers pass 1, 5 and 30.
    return (x << n) | (x >> (32 - n));
}

} // namespace

SHA1::SHA1() = default;

SHA1::~SHA1()
{
    std::memset(h_, 0, sizeof(h_));
    std::memset(bytes_, 0, sizeof(bytes_));
    unprocessedBytes_ = 0;
    size_ = 0;
}

void SHA1::addBytes(const char* data, int num)
{
    fatalCheck(data != nullptr, "data");
    fatalCheck(num > 0, "num > 0");
    size_ += static_cast<std::uint32_t>(num);
    while (num > 0)
    {
        // At most the free part of the block is filled per round: with 60 bytes waiting, 10 new
        // ones are taken as 4, which completes a block, and then 6.
        const int needed = 64 - unprocessedBytes_;
        const int toCopy = num < needed ? num : needed;
        std::memcpy(bytes_ + unprocessedBytes_, data, static_cast<std::size_t>(toCopy));
        num -= toCopy;
        data += toCopy;
        unprocessedBytes_ += toCopy;
        if (unprocessedBytes_ == 64)
        {
            process();
        }
    }
}

void SHA1::process()
{
    fatalCheck(unprocessedBytes_ == 64, "unprocessedBytes == 64");
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
    {
        // Words are read most significant byte first on every platform. The cast before the shift
        // keeps a byte of 0x80 or more out of the sign bit of an int.
        w[i] = (static_cast<std::uint32_t>(bytes_[i * 4]) << 24) |
               (static_cast<std::uint32_t>(bytes_[i * 4 + 1]) << 16) |
               (static_cast<std::uint32_t>(bytes_[i * 4 + 2]) << 8) | static_cast<std::uint32_t>(bytes_[i * 4 + 3]);
    }
    for (int i = 16; i < 80; ++i)
    {
        w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
    for (int i = 0; i < 80; ++i)
    {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5a827999U;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ed9eba1U;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdcU;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xca62c1d6U;
        }
        const std::uint32_t temp = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    // The block's result is added to the previous state, not stored over it, which chains each
    // block to those before it.
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    unprocessedBytes_ = 0;
}

unsigned char* SHA1::getDigest()
{
    // The length in bits is taken before the padding, because addBytes counts the padding bytes in
    // size_ as well. The top three bits lost by the shift go into the high word.
    const std::uint32_t totalBitsLow = size_ << 3;
    const std::uint32_t totalBitsHigh = size_ >> 29;
    const char marker = static_cast<char>(0x80);
    addBytes(&marker, 1);
    const char zeros[64] = {};
    // The length needs the last 8 bytes of a block. With 60 bytes waiting after the marker, 4
    // zeros finish this block and 56 more open the next. At exactly 56 neither branch runs, as
    // addBytes refuses a count of 0.
    if (unprocessedBytes_ > 56)
    {
        addBytes(zeros, 64 - unprocessedBytes_);
    }
    if (unprocessedBytes_ < 56)
    {
        addBytes(zeros, 56 - unprocessedBytes_);
    }
    unsigned char lengthBytes[8];
    storeBigEndianUint32(lengthBytes, totalBitsHigh);
    storeBigEndianUint32(lengthBytes + 4, totalBitsLow);
    addBytes(reinterpret_cast<const char*>(lengthBytes), 8);

    auto* digest = static_cast<unsigned char*>(std::malloc(20));
    fatalCheck(digest != nullptr, "digest allocation");
    for (int i = 0; i < 5; ++i)
    {
        storeBigEndianUint32(digest + i * 4, h_[i]);
    }
    return digest;
}

void storeBigEndianUint32(unsigned char* byte, std::uint32_t num)
{
    fatalCheck(byte != nullptr, "byte");
    byte[0] = static_cast<unsigned char>(num >> 24);
    byte[1] = static_cast<unsigned char>(num >> 16);
    byte[2] = static_cast<unsigned char>(num >> 8);
    byte[3] = static_cast<unsigned char>(num);
}
