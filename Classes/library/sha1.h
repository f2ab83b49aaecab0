#pragma once

#include <cstdint>

// Incremental SHA-1 over bytes. One message holds at most 2^32 - 1 bytes; getDigest spends the object.
class SHA1
{
public:
    SHA1();
    ~SHA1();

    SHA1(const SHA1&) = delete;
    SHA1& operator=(const SHA1&) = delete;

    // data must not be null and num must be above 0: a violation ends the process.
    void addBytes(const char* data, int num);
    // Returns a malloc'd 20-byte buffer holding the digest; the caller frees it.
    [[nodiscard]] unsigned char* getDigest();

private:
    void process();

    std::uint32_t h_[5] = {0x67452301U, 0xefcdab89U, 0x98badcfeU, 0x10325476U, 0xc3d2e1f0U};
    unsigned char bytes_[64] = {};
    int unprocessedBytes_ = 0;
    std::uint32_t size_ = 0;
};

// Writes the value most significant byte first; the pointer must not be null.
void storeBigEndianUint32(unsigned char* byte, std::uint32_t num);
