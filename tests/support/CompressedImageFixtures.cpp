/*
 * Builds compressed-texture and TGA files in memory, so a test can choose every byte a loader will
 * see. Two encoders turn raw pixels into ETC1 or DXT blocks, and the container builders take such
 * blocks, or other bytes, as an opaque payload. Each builder starts from a zero-filled header,
 * writes chosen fields at fixed offsets and appends the payload, so a field that is not written
 * stays zero. Sizes and formats are not checked against the payload, so a caller can also make a
 * file that contradicts itself.
 */
#include "support/CompressedImageFixtures.h"

#include <algorithm>

#include <ETC1/etc1.h>
#include <cstring>
#include <squish.h>

namespace e2d::test {

// Overwrites existing bytes and never grows the vector, so offset + 1 must be below its size. Bits
// above the low 16 are dropped: 0x12345 is stored as 45 23.
void putLittle16(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<unsigned char>(value);
    bytes[offset + 1] = static_cast<unsigned char>(value >> 8);
}

void putLittle32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

Bytes encodeEtc1(const Bytes& rgb, int width, int height)
{
    // Both sides are rounded up to whole 4×4 blocks of 8 bytes, so 5×5 pixels take four blocks, 32
    // bytes.
    Bytes blocks(etc1_get_encoded_data_size(unsigned(width), unsigned(height)));
    etc1_encode_image(rgb.data(), unsigned(width), unsigned(height), 3, unsigned(width) * 3, blocks.data());
    return blocks;
}

Bytes encodeDxt(const Bytes& rgba, int width, int height, int kind)
{
    // A kind other than 1 or 3 ends up as DXT5.
    const int flags = kind == 1 ? squish::kDxt1 : kind == 3 ? squish::kDxt3 : squish::kDxt5;
    Bytes blocks(size_t(squish::GetStorageRequirements(width, height, flags)));
    squish::CompressImage(rgba.data(), width, height, blocks.data(), flags | squish::kColourRangeFit);
    return blocks;
}

Bytes makePkm(int width, int height, int encodedWidth, int encodedHeight, const Bytes& blocks)
{
    Bytes file(16, 0);
    std::memcpy(file.data(), "PKM 10", 6);
    const int fields[4] = {encodedWidth, encodedHeight, width, height};
    for (int i = 0; i < 4; ++i)
    {
        // PKM numbers are big-endian, so putLittle16 does not fit here: a width of 300 (fields[2])
        // goes to bytes 12 and 13 as 01 2C.
        file[8 + 2 * i] = static_cast<unsigned char>(fields[i] >> 8);
        file[9 + 2 * i] = static_cast<unsigned char>(fields[i]);
    }
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

Bytes makeDds(int width, int height, int mipmapCount, const std::string& fourCC, const Bytes& blocks)
{
    Bytes file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    // The size field leaves out the 4-byte magic: 128 - 4 = 124.
    putLittle32(file, 4, 124);
    putLittle32(file, 12, uint32_t(height));
    putLittle32(file, 16, uint32_t(width));
    putLittle32(file, 28, uint32_t(mipmapCount));
    // Copies at most four characters; a shorter code leaves the rest of the field zero.
    std::memcpy(file.data() + 84, fourCC.data(), std::min<size_t>(fourCC.size(), 4));
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

Bytes makeKtx(uint32_t internalFormat, int width, int height, const Bytes& keyValue, const std::vector<Bytes>& levels)
{
    static const unsigned char kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    Bytes file(64, 0);
    std::memcpy(file.data(), kIdentifier, 12);
    // Lands in the file as 01 02 03 04, which tells a KTX reader that the other header fields are
    // little-endian too.
    putLittle32(file, 12, 0x04030201);
    putLittle32(file, 28, internalFormat);
    putLittle32(file, 36, uint32_t(width));
    putLittle32(file, 40, uint32_t(height));
    putLittle32(file, 52, 1);
    putLittle32(file, 56, uint32_t(levels.size()));
    putLittle32(file, 60, uint32_t(keyValue.size()));
    file.insert(file.end(), keyValue.begin(), keyValue.end());
    // No padding is added after the key-value bytes or a level, so a caller who wants a
    // well-formed file passes lengths that are multiples of 4.
    for (const Bytes& level : levels)
    {
        const size_t at = file.size();
        file.resize(at + 4);
        putLittle32(file, at, uint32_t(level.size()));
        file.insert(file.end(), level.begin(), level.end());
    }
    return file;
}

Bytes makePvrV2(uint32_t pixelType, int width, int height, const Bytes& data)
{
    Bytes file(52, 0);
    putLittle32(file, 0, 52);
    putLittle32(file, 4, uint32_t(height));
    putLittle32(file, 8, uint32_t(width));
    putLittle32(file, 16, pixelType);
    putLittle32(file, 20, uint32_t(data.size()));
    std::memcpy(file.data() + 44, "PVR!", 4);
    putLittle32(file, 48, 1);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes makePvrV3(uint64_t pixelFormat, int width, int height, int mipmapCount, uint32_t flags, const Bytes& metadata,
                const Bytes& data)
{
    Bytes file(52, 0);
    std::memcpy(file.data(), "PVR\x03", 4);
    putLittle32(file, 4, flags);
    // The 64-bit format is split into its low and then its high half, which gives the same bytes
    // as one little-endian 64-bit number.
    putLittle32(file, 8, uint32_t(pixelFormat));
    putLittle32(file, 12, uint32_t(pixelFormat >> 32));
    putLittle32(file, 24, uint32_t(height));
    putLittle32(file, 28, uint32_t(width));
    putLittle32(file, 32, 1);
    putLittle32(file, 36, 1);
    putLittle32(file, 40, 1);
    putLittle32(file, 44, uint32_t(mipmapCount));
    putLittle32(file, 48, uint32_t(metadata.size()));
    file.insert(file.end(), metadata.begin(), metadata.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes makeTga(int type, int width, int height, int depth, int descriptor, const Bytes& id, const Bytes& pixels)
{
    Bytes file(18, 0);
    // The length has a single byte, so id may hold at most 255 bytes.
    file[0] = static_cast<unsigned char>(id.size());
    file[2] = static_cast<unsigned char>(type);
    putLittle16(file, 12, uint32_t(width));
    putLittle16(file, 14, uint32_t(height));
    file[16] = static_cast<unsigned char>(depth);
    file[17] = static_cast<unsigned char>(descriptor);
    file.insert(file.end(), id.begin(), id.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

} // namespace e2d::test
