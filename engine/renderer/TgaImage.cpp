#include "renderer/TgaImage.h"
#include "renderer/ByteOrder.h"

#include "renderer/Image.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <vector>

// The header is 18 bytes: identification length (0), colour map type (1), image type (2),
// colour map first entry, length and entry bits (3-7), origin (8-11), width (12), height (14),
// pixel depth (16) and the descriptor (17: low four bits the alpha bits, bit 5 top-down rows).
// The identification field and the colour map come before the pixels.

namespace e2d {
namespace {

constexpr int64_t kHeaderSize = 18;

// Reads run-length packets into out; false when the data ends before every pixel is set.
bool readRunLength(const unsigned char* data, int64_t length, unsigned char* out, int64_t pixelCount, int bytesPerPixel)
{
    int64_t in = 0;
    int64_t pixel = 0;
    while (pixel < pixelCount)
    {
        if (in >= length)
            return false;
        const unsigned char packet = data[in++];
        const int64_t count = std::min<int64_t>((packet & 0x7F) + 1, pixelCount - pixel);
        if (packet & 0x80)
        {
            if (length - in < bytesPerPixel)
                return false;
            for (int64_t i = 0; i < count; ++i)
                std::memcpy(out + (pixel + i) * bytesPerPixel, data + in, size_t(bytesPerPixel));
            in += bytesPerPixel;
        }
        else
        {
            const int64_t bytes = count * bytesPerPixel;
            if (length - in < bytes)
                return false;
            std::memcpy(out + pixel * bytesPerPixel, data + in, size_t(bytes));
            in += bytes;
        }
        pixel += count;
    }
    return true;
}

} // namespace

TgaImage::~TgaImage()
{
    std::free(imageData);
}

unsigned char* TgaImage::takePixels()
{
    unsigned char* pixels = imageData;
    imageData = nullptr;
    imageDataLen = 0;
    return pixels;
}

TgaImage* loadTgaBuffer(const unsigned char* buffer, int64_t length)
{
    if (!buffer)
        return nullptr;
    auto* tga = new TgaImage();
    if (length < kHeaderSize)
    {
        tga->status = TgaImage::kErrorMemory;
        return tga;
    }
    tga->type = buffer[2];
    tga->width = readLittle16(buffer + 12);
    tga->height = readLittle16(buffer + 14);
    tga->pixelDepth = buffer[16];
    const unsigned char descriptor = buffer[17];
    if (tga->type == 1)
    {
        tga->status = TgaImage::kErrorIndexed;
        return tga;
    }
    if (tga->type != 2 && tga->type != 3 && tga->type != 10)
    {
        tga->status = TgaImage::kErrorUnsupportedType;
        return tga;
    }
    if (tga->pixelDepth != 8 && tga->pixelDepth != 16 && tga->pixelDepth != 24 && tga->pixelDepth != 32)
    {
        tga->status = TgaImage::kErrorUnsupportedType;
        return tga;
    }
    const int64_t pixelCount = int64_t(tga->width) * tga->height;
    if (pixelCount == 0 || pixelCount > Image::kMaxPixels)
    {
        tga->status = TgaImage::kErrorMemory;
        return tga;
    }

    // A colour map may precede true-colour pixels; it is skipped, not used.
    int64_t offset = kHeaderSize + buffer[0];
    if (buffer[1] == 1)
        offset += int64_t(readLittle16(buffer + 5)) * ((buffer[7] + 7) / 8);
    const int bytesPerPixel = tga->pixelDepth / 8;
    const int64_t size = pixelCount * bytesPerPixel;
    const unsigned char* pixels = buffer + std::min(offset, length);
    const int64_t available = length > offset ? length - offset : 0;
    // The data must be able to cover the size before the buffer is allocated: raw pixels byte for
    // byte, run-length packets at most 128 pixels a byte.
    if ((tga->type == 10 && pixelCount > available * 128) || (tga->type != 10 && available < size))
    {
        tga->status = TgaImage::kErrorReading;
        return tga;
    }
    tga->imageData = static_cast<unsigned char*>(std::malloc(size_t(size)));
    if (!tga->imageData)
    {
        tga->status = TgaImage::kErrorMemory;
        return tga;
    }
    tga->imageDataLen = size;
    if (tga->type == 10)
    {
        if (!readRunLength(pixels, available, tga->imageData, pixelCount, bytesPerPixel))
        {
            tga->status = TgaImage::kErrorReading;
            return tga;
        }
    }
    else
    {
        std::memcpy(tga->imageData, pixels, size_t(size));
    }

    unsigned char* data = tga->imageData;
    if (bytesPerPixel >= 3)
    {
        for (int64_t i = 0; i < size; i += bytesPerPixel)
            std::swap(data[i], data[i + 2]);
    }
    else if (bytesPerPixel == 2 && tga->type != 3)
    {
        // A1R5G5B5 little-endian to the RGB5A1 the upload expects. Without declared alpha bits
        // the top bit is no alpha, and the pixel is opaque.
        const bool hasAlpha = (descriptor & 0x0F) != 0;
        for (int64_t i = 0; i < size; i += 2)
        {
            const unsigned value = readLittle16(data + i);
            const unsigned alpha = hasAlpha ? (value >> 15) & 1 : 1;
            const uint16_t packed =
                uint16_t((((value >> 10) & 0x1F) << 11) | (((value >> 5) & 0x1F) << 6) | ((value & 0x1F) << 1) | alpha);
            std::memcpy(data + i, &packed, 2);
        }
    }

    // Rows are stored bottom row first unless descriptor bit 5 says top-down.
    if (!(descriptor & 0x20))
    {
        const size_t rowBytes = size_t(tga->width) * size_t(bytesPerPixel);
        std::vector<unsigned char> row(rowBytes);
        for (int top = 0, bottom = tga->height - 1; top < bottom; ++top, --bottom)
        {
            unsigned char* a = data + size_t(top) * rowBytes;
            unsigned char* b = data + size_t(bottom) * rowBytes;
            std::memcpy(row.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, row.data(), rowBytes);
        }
    }
    tga->flipped = false;
    tga->status = TgaImage::kOk;
    return tga;
}

} // namespace e2d
