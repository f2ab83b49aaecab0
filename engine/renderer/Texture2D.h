#pragma once

#include "core/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace e2d {

class GLProgram;
class Image;
class SpriteFrame;
struct FontDefinition;

// One GL 2D texture made from decoded pixels, with its size, pixel format, premultiplied flag
// and, for nine-patch images, the cap insets. Retains its shader program; the pixels are not
// kept after upload. Main thread only.
class Texture2D : public Ref
{
public:
    enum class PixelFormat : int
    {
        NONE = -1,
        AUTO = 0,
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
        DEFAULT = AUTO,
    };

    // GL upload parameters of one format (GL enums as plain numbers, so this header stays free
    // of GL headers).
    struct PixelFormatInfo
    {
        unsigned internalFormat = 0;
        unsigned format = 0;
        unsigned type = 0;
        int bpp = 0;
        bool compressed = false;
        bool alpha = false;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

    // One mipmap level for initWithLevels: the level's bytes and their length.
    struct MipmapInfo
    {
        const unsigned char* address = nullptr;
        int len = 0;
    };

    static void setDefaultPixelFormat(PixelFormat format);
    static PixelFormat getDefaultPixelFormat();
    static const PixelFormatInfoMap& getPixelFormatTable();

    // Converts pixels between formats. Returns the format of *outData: the source format, with
    // *outData = data unchanged, when the pair is not convertible; otherwise *outData is a new
    // malloc'ed buffer the caller frees. *outDataLen receives its length.
    static PixelFormat convertPixels(const unsigned char* data, int64_t dataLen, PixelFormat sourceFormat,
                                     PixelFormat wantedFormat, unsigned char** outData, int64_t* outDataLen);

    Texture2D();
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    [[nodiscard]] bool initWithLevels(const MipmapInfo* levels, int levelCount, PixelFormat format, int pixelsWide,
                                      int pixelsHigh);
    [[nodiscard]] bool initWithData(const void* data, int64_t dataLen, PixelFormat format, int pixelsWide,
                                    int pixelsHigh, const Size& contentSize);
    [[nodiscard]] bool initWithImage(Image* image);
    [[nodiscard]] bool initWithImage(Image* image, PixelFormat format);
    // The text drawn with a system font (sizes in points, scaled by the content scale factor)
    // and converted to the default pixel format. False for an empty text or a failed render.
    [[nodiscard]] bool initWithText(const char* text, const FontDefinition& textDefinition);

    // Replaces a rectangle of level 0; false when the texture has no GL object.
    [[nodiscard]] bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    void setAliasedFiltering();
    void setAntialiasedFiltering();

    PixelFormat getPixelFormat() const { return pixelFormat_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    unsigned getName() const { return name_; }
    float getMaxS() const { return maxS_; }
    float getMaxT() const { return maxT_; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    bool hasMipmaps() const { return hasMipmaps_; }
    const Size& getContentSizeInPixels() const { return contentSize_; }
    // The content size in points (pixels divided by the Director's content scale factor).
    Size getContentSize() const;
    // Bits per pixel of the texture's format; 0 for NONE, AUTO and formats outside the table.
    unsigned getBitsPerPixel() const;

    GLProgram* getGLProgram() const { return shaderProgram_; }
    void setGLProgram(GLProgram* program);

    std::string getDescription() const;

    // Nine-patch cap insets. A null frame means the whole texture.
    void addCapInsets(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool hasNinePatchInfo() const { return ninePatchInfo_ != nullptr; }
    // The frame's rectangle when stored, otherwise the texture-wide insets; Rect::ZERO without
    // nine-patch info.
    Rect getCapInsets(SpriteFrame* spriteFrame) const;
    void removeCapInsets(SpriteFrame* spriteFrame);

private:
    struct NinePatchInfo
    {
        Rect capInsetSize;
        std::unordered_map<SpriteFrame*, Rect> capInsetMap; // frames not retained
    };

    void deleteGLTexture();

    PixelFormat pixelFormat_ = PixelFormat::AUTO;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    unsigned name_ = 0;
    float maxS_ = 0.0f;
    float maxT_ = 0.0f;
    Size contentSize_;
    bool hasPremultipliedAlpha_ = false;
    bool hasMipmaps_ = false;
    GLProgram* shaderProgram_ = nullptr; // retained
    bool antialiasEnabled_ = true;
    std::unique_ptr<NinePatchInfo> ninePatchInfo_;
};

} // namespace e2d
