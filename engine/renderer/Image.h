#pragma once

#include "core/Ref.h"
#include "renderer/Texture2D.h"

#include <cstdint>
#include <string>

namespace e2d {

struct TgaImage;

// Decoded pixels of one image file: a buffer (or a chain of mipmap levels) with its pixel
// format, size and premultiplied-alpha flag. Owns its buffers. Decoding touches no GL state,
// so it may run on the texture cache's loader thread; one thread uses an image at a time.
class Image : public Ref
{
public:
    enum class Format : int
    {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        RAW_DATA = 9,
        UNKNOWN = 10,
    };

    struct MipmapInfo
    {
        unsigned char* address = nullptr;
        int len = 0;
    };

    static constexpr int kMipmapMax = 16;
    // Decoded images larger than this are refused before any pixel buffer is allocated, so a
    // small hostile header cannot ask for unbounded memory.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 4096LL * 4096;

    Image();
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Reads the file found through FileUtils and decodes it.
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    // The same with the path used as given (the loader thread passes full paths).
    [[nodiscard]] bool initWithImageFileAsGiven(const std::string& fullPath);
    // Decodes a whole image file held in memory; the bytes stay the caller's. False, with a log
    // line, for anything that does not decode completely.
    [[nodiscard]] bool initWithImageData(const unsigned char* data, int64_t length);
    // Copies width × height RGBA8888 pixels. bitsPerComponent is not used.
    [[nodiscard]] bool initWithRawData(const unsigned char* data, int64_t length, int width, int height,
                                       int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return data_; }
    int64_t getDataLen() const { return dataLen_; }
    Format getFileType() const { return fileType_; }
    Texture2D::PixelFormat getRenderFormat() const { return renderFormat_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getNumberOfMipmaps() const { return numberOfMipmaps_; }
    const MipmapInfo* getMipmaps() const { return mipmaps_; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    const std::string& getFilePath() const { return filePath_; }
    bool hasAlpha() const;
    bool isCompressed() const;

    // Writes PNG when the lower-cased path contains ".png", JPEG (best quality) otherwise.
    // Only RGBA8888 and RGB888 images can be saved. The file is replaced atomically.
    [[nodiscard]] bool saveToFile(const std::string& path, bool isToRGB = true) const;

    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // The format recognised from the leading bytes.
    static Format detectFormat(const unsigned char* data, int64_t length);

private:
    bool decode(const unsigned char* data, int64_t length);
    bool initWithPngData(const unsigned char* data, int64_t length);
    bool initWithJpgData(const unsigned char* data, int64_t length);
    bool initWithTiffData(const unsigned char* data, int64_t length);
    bool initWithWebpData(const unsigned char* data, int64_t length);
    // Compressed containers (ImageContainers.cpp): each checks its header against the data and
    // decodes in software what the GPU cannot sample.
    bool decodePkm(const unsigned char* data, int64_t length);
    bool decodeDds(const unsigned char* data, int64_t length);
    bool decodeKtx(const unsigned char* data, int64_t length);
    bool initWithPvrData(const unsigned char* data, int64_t length);
    bool initWithPvrV2Data(const unsigned char* data, int64_t length);
    bool initWithPvrV3Data(const unsigned char* data, int64_t length);
    // Takes a PVR's levels: those decoded in software each own a buffer (unpacked), and the file's
    // copy is freed; otherwise they point into the copy, which becomes the image's data.
    void adoptPvrLevels(const MipmapInfo* levels, int count, bool unpacked, Texture2D::PixelFormat format,
                        int width, int height, unsigned char* copy, int64_t copyLength);
    // Takes over the pixels of a TGA that loaded with status OK.
    bool initWithTgaData(TgaImage* tga);
    bool saveImageToPNG(const std::string& path, bool isToRGB) const;
    bool saveImageToJPG(const std::string& path) const;
    // Checks a decoder's reported size and allocates dataLen_ bytes for the pixels.
    bool allocatePixels(int width, int height, int bytesPerPixel);
    void freePixels();

    unsigned char* data_ = nullptr; // owned, malloc'ed
    int64_t dataLen_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool unpack_ = false;
    Format fileType_ = Format::UNKNOWN;
    Texture2D::PixelFormat renderFormat_ = Texture2D::PixelFormat::NONE;
    MipmapInfo mipmaps_[kMipmapMax];
    int numberOfMipmaps_ = 0;
    // A new image counts as premultiplied; each decoder that knows better says so.
    bool hasPremultipliedAlpha_ = true;
    std::string filePath_;
};

} // namespace e2d
