#pragma once

#include <cstdint>

// Software decoders for block-compressed texture data the GPU cannot sample. Each takes the
// length of its input and refuses (false) data too short for the image, so a container's lying
// header never makes a decoder read past the file. Output rows are top row first, tightly packed.
// Pure functions: they may run on the texture cache's loader thread.

namespace e2d {

enum class S3tcKind : int
{
    DXT1 = 1,
    DXT3 = 3,
    DXT5 = 5,
};

enum class AtcKind : int
{
    RGB = 1,
    ExplicitAlpha = 3,
    InterpolatedAlpha = 5,
};

// Bytes of 4 × 4 blocks covering width × height (partial blocks at the edges count whole);
// -1 for a size that is not positive.
int64_t blockDataSize(int width, int height, int blockBytes);

// DXT1 (8-byte blocks), DXT3 and DXT5 (16-byte blocks) to width × height × 4 bytes of RGBA8888.
// Every block is decoded, and only the pixels inside the image are written.
[[nodiscard]] bool decodeS3tcImage(const unsigned char* blocks, int64_t length, unsigned char* rgba, int width,
                                   int height, S3tcKind kind);

// ATC RGB (8-byte blocks), explicit and interpolated alpha (16-byte blocks) to RGBA8888, laid
// out like the S3TC decoder's output.
[[nodiscard]] bool decodeAtcImage(const unsigned char* blocks, int64_t length, unsigned char* rgba, int width,
                                  int height, AtcKind kind);

// Bytes of one PVRTC level: 8 × 4 (two-bit) or 4 × 4 (four-bit) pixel words, at least two
// words each way, 8 bytes a word; -1 for a size that is not positive.
int64_t pvrtcDataSize(int width, int height, bool twoBitMode);

// One PVRTC level to width × height × 4 bytes of RGBA8888. Width and height must be powers of
// two; false otherwise or when the data is short.
[[nodiscard]] bool decompressPvrtcImage(const unsigned char* data, int64_t length, int width, int height,
                                        unsigned char* rgba, bool twoBitMode);

} // namespace e2d
