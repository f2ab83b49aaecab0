#pragma once

#include <cstdint>

namespace e2d {

// A decoded TGA file: true colour (types 2 and 10) or grey (type 3), rows top row first. The
// pixels are malloc'ed and owned by the record until an image takes them over.
struct TgaImage
{
    enum Status : int
    {
        kOk = 0,
        kErrorReading = 2,
        kErrorIndexed = 3,
        kErrorMemory = 4, // also: header too short, or a size out of range
        kErrorUnsupportedType = 5,
    };

    TgaImage() = default;
    ~TgaImage();
    TgaImage(const TgaImage&) = delete;
    TgaImage& operator=(const TgaImage&) = delete;

    // Hands the pixels over; the record keeps no pointer to them.
    unsigned char* takePixels();

    int status = kOk;
    unsigned char type = 0;
    unsigned char pixelDepth = 0; // bits
    uint16_t width = 0;
    uint16_t height = 0;
    unsigned char* imageData = nullptr; // owned, malloc'ed
    int64_t imageDataLen = 0;
    // Rows are always delivered top row first, so this is false once loaded.
    bool flipped = false;
};

// Reads TGA bytes. Null only for null bytes; otherwise the status says what went wrong. Pixels
// come out as R, G, B(, A) for 24 and 32 bits, as RGB5A1 shorts (native byte order) for 16 bits.
TgaImage* loadTgaBuffer(const unsigned char* buffer, int64_t length);

} // namespace e2d
