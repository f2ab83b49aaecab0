#pragma once

#include "support/ImageFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2d::test {

// Tiny compressed-texture containers and TGA files written at run time: ETC1 blocks encoded by
// the ETC1 library, DXT blocks by the S3TC library, the rest laid out by hand.

// ETC1 blocks for width × height RGB pixels (rows from the top).
Bytes encodeEtc1(const Bytes& rgb, int width, int height);
// DXT1, DXT3 or DXT5 blocks (kind 1, 3 or 5) for width × height RGBA pixels.
Bytes encodeDxt(const Bytes& rgba, int width, int height, int kind);

// A PKM header (sizes as given, encoded sizes as given) followed by the blocks.
Bytes makePkm(int width, int height, int encodedWidth, int encodedHeight, const Bytes& blocks);
// A 128-byte DDS header with the four-character code, followed by the block data.
Bytes makeDds(int width, int height, int mipmapCount, const std::string& fourCC, const Bytes& blocks);
// A 64-byte KTX header, the key-value bytes, then each level preceded by its 4-byte size.
Bytes makeKtx(uint32_t internalFormat, int width, int height, const Bytes& keyValue, const std::vector<Bytes>& levels);
// A PVR version-2 header (pixel type in the flags' low byte), then the level data.
Bytes makePvrV2(uint32_t pixelType, int width, int height, const Bytes& data);
// A PVR version-3 header, the metadata, then the level data.
Bytes makePvrV3(uint64_t pixelFormat, int width, int height, int mipmapCount, uint32_t flags, const Bytes& metadata,
                const Bytes& data);
// An 18-byte TGA header, an identification field, then the pixel bytes as given.
Bytes makeTga(int type, int width, int height, int depth, int descriptor, const Bytes& id, const Bytes& pixels);

void putLittle16(Bytes& bytes, size_t offset, uint32_t value);
void putLittle32(Bytes& bytes, size_t offset, uint32_t value);

} // namespace e2d::test
