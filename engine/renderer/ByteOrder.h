#pragma once

#include <cstdint>

namespace e2d {

// Little-endian integers read from unaligned bytes of a file.
inline uint16_t readLittle16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t readLittle32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint64_t readLittle64(const unsigned char* p)
{
    return uint64_t(readLittle32(p)) | (uint64_t(readLittle32(p + 4)) << 32);
}

} // namespace e2d
