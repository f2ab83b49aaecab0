/*
 * Creates GL textures from raw pixels, decoded images or drawn text, and keeps the size, format,
 * filtering and shader that go with them. Each init path ends in initWithLevels, which checks its
 * input, replaces the GL texture and records the new state; images and text may first pass through
 * convertPixels to reach a smaller format. A static format table supplies the GL enums and bit
 * depths for uploads, updates and size checks. The default pixel format is shared by all textures
 * and is read at the moment of an init. The uploads need a current GL context.
 */
#include "renderer/Texture2D.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/Device.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "text/FontDefinition.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// Not a GL format: compressed formats take no format or type.
constexpr unsigned kNoGLEnum = 0xFFFFFFFFu;

// Read by initWithText and the one-argument initWithImage when they run, so changing it leaves
// textures already created as they are.
PixelFormat gDefaultAlphaPixelFormat = PixelFormat::DEFAULT;

Texture2D::PixelFormatInfoMap buildPixelFormatTable()
{
    using Info = Texture2D::PixelFormatInfo;
    // Columns: internal format, format, type, bits per pixel, compressed flag, and a flag set for
    // formats that carry alpha beside colour. A format without a row here cannot be uploaded:
    // initWithLevels and updateWithData both refuse it.
    return {
        {PixelFormat::BGRA8888, Info{GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true}},
        {PixelFormat::RGBA8888, Info{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PixelFormat::RGBA4444, Info{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PixelFormat::RGB5A1, Info{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PixelFormat::RGB565, Info{GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PixelFormat::RGB888, Info{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PixelFormat::A8, Info{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
        {PixelFormat::I8, Info{GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
        {PixelFormat::AI88, Info{GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
        {PixelFormat::PVRTC2, Info{GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNoGLEnum, kNoGLEnum, 2, true, false}},
        {PixelFormat::PVRTC2A, Info{GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNoGLEnum, kNoGLEnum, 2, true, true}},
        {PixelFormat::PVRTC4, Info{GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNoGLEnum, kNoGLEnum, 4, true, false}},
        {PixelFormat::PVRTC4A, Info{GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNoGLEnum, kNoGLEnum, 4, true, true}},
    };
}

// Bytes per pixel of the formats convertPixels reads or writes; 0 for the others.
int bytesPerPixel(PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::RGBA8888:
    case PixelFormat::BGRA8888:
        return 4;
    case PixelFormat::RGB888:
        return 3;
    case PixelFormat::RGB565:
    case PixelFormat::AI88:
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB5A1:
        return 2;
    case PixelFormat::A8:
    case PixelFormat::I8:
        return 1;
    default:
        return 0;
    }
}

// The pairs convertPixels handles; any other pair leaves the data as it is.
bool isConvertible(PixelFormat from, PixelFormat to)
{
    // Sources without alpha (I8, RGB888) have no A8 target. A source accepted here needs a case in
    // readPixel, and both formats need a non-zero size in bytesPerPixel, because convertPixels
    // divides by the source size.
    switch (from)
    {
    case PixelFormat::I8:
        return to == PixelFormat::RGBA8888 || to == PixelFormat::RGB888 || to == PixelFormat::RGB565 ||
               to == PixelFormat::AI88 || to == PixelFormat::RGBA4444 || to == PixelFormat::RGB5A1;
    case PixelFormat::AI88:
        return to == PixelFormat::RGBA8888 || to == PixelFormat::RGB888 || to == PixelFormat::RGB565 ||
               to == PixelFormat::A8 || to == PixelFormat::I8 || to == PixelFormat::RGBA4444 ||
               to == PixelFormat::RGB5A1;
    case PixelFormat::RGB888:
        return to == PixelFormat::RGBA8888 || to == PixelFormat::RGB565 || to == PixelFormat::RGBA4444 ||
               to == PixelFormat::RGB5A1 || to == PixelFormat::I8 || to == PixelFormat::AI88;
    case PixelFormat::RGBA8888:
        return to == PixelFormat::RGB888 || to == PixelFormat::RGB565 || to == PixelFormat::A8 ||
               to == PixelFormat::I8 || to == PixelFormat::AI88 || to == PixelFormat::RGBA4444 ||
               to == PixelFormat::RGB5A1;
    default:
        return false;
    }
}

// One pixel widened to 0-255 channels, the common step between any source and target format. The
// unsigned fields leave room for the shifts and the weighted sum in writePixel.
struct Rgba
{
    unsigned r, g, b, a;
};

// Formats without alpha read as opaque, and grey is copied to all three colours. The default
// branch reads four bytes, so it relies on isConvertible admitting no sources other than the three
// cases and RGBA8888.
Rgba readPixel(const unsigned char* p, PixelFormat format)
{
    switch (format)
    {
    case PixelFormat::I8:
        return {p[0], p[0], p[0], 255};
    case PixelFormat::AI88:
        return {p[0], p[0], p[0], p[1]};
    case PixelFormat::RGB888:
        return {p[0], p[1], p[2], 255};
    default: // RGBA8888
        return {p[0], p[1], p[2], p[3]};
    }
}

// Stores the low byte first: 0xFC00 becomes the bytes 00 FC. Writing byte by byte also means p
// needs no 16-bit alignment.
void writeWord(unsigned char* p, unsigned value)
{
    // The 16-bit formats are native little-endian words.
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void writePixel(unsigned char* p, PixelFormat format, const Rgba& c)
{
    // Luma weights in thousandths, with 500 added to round to nearest. Pure red gives (299 * 255 +
    // 500) / 1000 = 76. The weights add up to 1000, so a grey pixel keeps its exact value.
    const unsigned intensity = (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
    switch (format)
    {
    case PixelFormat::RGBA8888:
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
        p[3] = static_cast<unsigned char>(c.a);
        break;
    case PixelFormat::RGB888:
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
        break;
    case PixelFormat::RGB565:
        // Low bits are cut off, not rounded. Red 255, green 128, blue 0 become 31, 32 and 0, which
        // pack to 0xF800 | 0x0400 = 0xFC00.
        writeWord(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        break;
    case PixelFormat::RGBA4444:
        // Four bits per channel with red on top: 255, 128, 0 with alpha 255 packs to 0xF80F.
        writeWord(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
        break;
    case PixelFormat::RGB5A1:
        // Alpha keeps only its top bit, so 127 turns fully transparent and 128 fully opaque.
        writeWord(p, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7));
        break;
    case PixelFormat::A8:
        p[0] = static_cast<unsigned char>(c.a);
        break;
    case PixelFormat::I8:
        p[0] = static_cast<unsigned char>(intensity);
        break;
    case PixelFormat::AI88:
        p[0] = static_cast<unsigned char>(intensity);
        p[1] = static_cast<unsigned char>(c.a);
        break;
    default:
        break;
    }
}

// Drains the GL error queue, since GL may hold several error flags and each GetError call clears
// one. The limit of 16 ends the loop even if the driver keeps reporting errors, as it can without
// a usable context.
void logPendingGLErrors(const char* operation, int line)
{
    for (int i = 0; i < 16; ++i)
    {
        const GLenum error = gl::GetError();
        if (error == GL_NO_ERROR)
            return;
        log("OpenGL error 0x%04X in %s %s %d\n", static_cast<unsigned>(error), "engine/renderer/Texture2D", operation,
            line);
    }
}

// A factor of zero or less counts as 1, so getContentSize can divide by the result.
float contentScaleFactor()
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

void Texture2D::setDefaultPixelFormat(PixelFormat format)
{
    gDefaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultPixelFormat()
{
    return gDefaultAlphaPixelFormat;
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatTable()
{
    // Built on the first call and kept for the life of the program, so references and iterators
    // into it stay valid.
    static const PixelFormatInfoMap table = buildPixelFormatTable();
    return table;
}

// Returns the format the output really has, which may differ from the wanted one. When nothing is
// converted, outData is the caller's own pointer; otherwise it is a malloc buffer the caller must
// release with free. Callers tell the two apart by comparing outData with data.
Texture2D::PixelFormat Texture2D::convertPixels(const unsigned char* data, int64_t dataLen, PixelFormat sourceFormat,
                                                PixelFormat wantedFormat, unsigned char** outData, int64_t* outDataLen)
{
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    // Same format, AUTO and unsupported pairs are not errors: the source goes through untouched
    // under its own format.
    if (wantedFormat == sourceFormat || wantedFormat == PixelFormat::AUTO || !isConvertible(sourceFormat, wantedFormat))
        return sourceFormat;

    const int sourceBytes = bytesPerPixel(sourceFormat);
    const int targetBytes = bytesPerPixel(wantedFormat);
    // An incomplete last pixel is dropped: 10 bytes of RGB888 are 3 pixels, which become 6 bytes
    // of RGB565.
    const int64_t pixels = dataLen > 0 ? dataLen / sourceBytes : 0;
    const int64_t length = pixels * targetBytes;
    // Asks for at least one byte because malloc(0) may return null, which would look like running
    // out of memory.
    auto* out = static_cast<unsigned char*>(std::malloc(size_t(std::max<int64_t>(length, 1))));
    if (!out)
    {
        log("Texture2D: out of memory converting %lld pixels", static_cast<long long>(pixels));
        // The outputs still point at the source data here, so the caller can go on with the
        // unconverted pixels.
        return sourceFormat;
    }
    for (int64_t i = 0; i < pixels; ++i)
        writePixel(out + i * targetBytes, wantedFormat, readPixel(data + i * sourceBytes, sourceFormat));
    *outData = out;
    *outDataLen = length;
    return wantedFormat;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    // Gives up the reference that setGLProgram took.
    safeReleaseNull(shaderProgram_);
    deleteGLTexture();
}

void Texture2D::deleteGLTexture()
{
    if (name_ != 0)
    {
        GLStateCache::deleteTexture(name_);
        // Zero means no texture: it makes a second call do nothing, and updateWithData and the
        // filter setters test for it.
        name_ = 0;
    }
}

// The arguments are checked before the old texture is deleted, so a call refused by these checks
// leaves the current texture in use. levels[0] is the full size, and each later entry is half the
// one before, rounded down but at least 1.
bool Texture2D::initWithLevels(const MipmapInfo* levels, int levelCount, PixelFormat format, int pixelsWide,
                               int pixelsHigh)
{
    const auto& table = getPixelFormatTable();
    const auto found = table.find(format);
    if (!levels || levelCount < 1 || found == table.end())
    {
        log("Texture2D: initWithLevels: no levels or a format that cannot be uploaded (%d)", static_cast<int>(format));
        return false;
    }
    if (pixelsWide <= 0 || pixelsHigh <= 0)
    {
        log("Texture2D: initWithLevels: invalid size %d x %d", pixelsWide, pixelsHigh);
        return false;
    }
    const PixelFormatInfo& info = found->second;
    const Configuration* configuration = Configuration::getInstance();
    if (info.compressed && !configuration->supportsPVRTC() && !configuration->supportsETC() &&
        !configuration->supportsS3TC() && !configuration->supportsATITC())
    {
        log("Texture2D: initWithLevels: compressed textures are not supported");
        return false;
    }

    // An uncompressed level must hold every row; a short buffer would be read past its end.
    if (!info.compressed)
    {
        // 64-bit, because the product below can pass the int range: 16384 x 16384 at 32 bits per
        // pixel is 2^33 bits.
        int64_t width = pixelsWide;
        int64_t height = pixelsHigh;
        for (int i = 0; i < levelCount; ++i)
        {
            // Rows are expected tightly packed. A 4 x 2 RGB565 level needs 4 * 2 * 16 / 8 = 16
            // bytes, and its 2 x 1 successor needs 4.
            const int64_t needed = width * height * info.bpp / 8;
            if (!levels[i].address || levels[i].len < needed)
            {
                log("Texture2D: initWithLevels: level %d holds %d bytes, %lld needed", i, levels[i].len,
                    static_cast<long long>(needed));
                return false;
            }
            // Must follow the same halving as the upload loop, or the lengths checked would belong
            // to other sizes. An 8 x 2 texture goes 4 x 1, 2 x 1, 1 x 1.
            width = std::max<int64_t>(width / 2, 1);
            height = std::max<int64_t>(height / 2, 1);
        }
    }

    if (levelCount == 1 && !info.compressed)
    {
        // GL rounds each row up to the unpack alignment, so the alignment chosen must divide the
        // row size or GL would skip bytes between rows. Five RGB888 pixels take 15 bytes and need
        // 1; six RGB565 pixels take 12 and can use 4.
        const int64_t rowBytes = int64_t(pixelsWide) * info.bpp / 8;
        const int alignment = rowBytes % 8 == 0 ? 8 : rowBytes % 4 == 0 ? 4 : rowBytes % 2 == 0 ? 2 : 1;
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    else
    {
        // Row sizes change from level to level, and 1 fits them all.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    deleteGLTexture();
    GLuint name = 0;
    gl::GenTextures(1, &name);
    name_ = name;
    // The parameter and upload calls below act on the bound texture, so this must come first.
    GLStateCache::bindTexture(name_);

    const bool mipmapped = levelCount > 1;
    GLint minFilter = antialiasEnabled_ ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter is used only when there are several levels; with a single level GL would
    // treat the texture as incomplete. setAliasedFiltering and setAntialiasedFiltering make the
    // same choice from hasMipmaps_.
    if (mipmapped)
        minFilter = antialiasEnabled_ ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, antialiasEnabled_ ? GL_LINEAR : GL_NEAREST);
    // Clamping also keeps sizes that are not powers of two usable on OpenGL ES 2, which does not
    // allow them to repeat.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Clears errors left by earlier calls, so that one found in the loop below points to the
    // upload.
    logPendingGLErrors("initWithMipmaps", 647);

    // Straight through the table: the checked wrappers would swallow the error we test for.
    GLFunctions& functions = glFunctions();
    int width = pixelsWide;
    int height = pixelsHigh;
    for (int i = 0; i < levelCount; ++i)
    {
        if (info.compressed)
            functions.CompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, levels[i].len,
                                           levels[i].address);
        else
            functions.TexImage2D(GL_TEXTURE_2D, i, GLint(info.internalFormat), width, height, 0, info.format, info.type,
                                 levels[i].address);
        const GLenum error = functions.GetError();
        if (error != GL_NO_ERROR)
        {
            log("Texture2D: initWithLevels: OpenGL error 0x%04X uploading level %d (%d x %d)",
                static_cast<unsigned>(error), i, width, height);
            return false;
        }
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    contentSize_ = Size(float(pixelsWide), float(pixelsHigh));
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    pixelFormat_ = format;
    maxS_ = 1.0f;
    maxT_ = 1.0f;
    // Reset on each successful upload, so initWithImage and initWithText must set their own value
    // after the init call, not before it.
    hasPremultipliedAlpha_ = false;
    hasMipmaps_ = mipmapped;
    // Replaces whatever program was set before; a custom one has to be set again after each init.
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

// Wraps the data as a single level. The content size argument is ignored: the recorded size is
// always the pixel size.
bool Texture2D::initWithData(const void* data, int64_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& /*contentSize*/)
{
    // MipmapInfo stores the length as an int, so a larger value would be cut by the cast below.
    if (dataLen < 0 || dataLen > INT32_MAX)
    {
        log("Texture2D: initWithData: %lld bytes cannot be uploaded", static_cast<long long>(dataLen));
        return false;
    }
    MipmapInfo level;
    level.address = static_cast<const unsigned char*>(data);
    level.len = static_cast<int>(dataLen);
    return initWithLevels(&level, 1, format, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, gDefaultAlphaPixelFormat);
}

// Takes one of three routes: mipmapped and compressed images are uploaded in their own format,
// ignoring the one asked for, and only a plain single-level image is converted.
bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image)
    {
        log("Texture2D: initWithImage: no image");
        return false;
    }
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxTextureSize || image->getHeight() > maxTextureSize)
    {
        log("Texture2D: initWithImage: image (%d x %d) is bigger than the maximum texture size %d", image->getWidth(),
            image->getHeight(), maxTextureSize);
        return false;
    }
    const PixelFormat renderFormat = image->getRenderFormat();
    // NONE and AUTO both mean keeping the image's own format, which makes convertPixels pass the
    // data through.
    if (format == PixelFormat::NONE || format == PixelFormat::AUTO)
        format = renderFormat;

    bool ok = false;
    if (image->getNumberOfMipmaps() > 1)
    {
        MipmapInfo levels[Image::kMipmapMax];
        // Levels beyond the size of the local array are left out.
        const int count = std::min(image->getNumberOfMipmaps(), Image::kMipmapMax);
        for (int i = 0; i < count; ++i)
        {
            levels[i].address = image->getMipmaps()[i].address;
            levels[i].len = image->getMipmaps()[i].len;
        }
        ok = initWithLevels(levels, count, renderFormat, image->getWidth(), image->getHeight());
    }
    else if (image->isCompressed())
    {
        ok = initWithData(image->getData(), image->getDataLen(), renderFormat, image->getWidth(), image->getHeight(),
                          Size(float(image->getWidth()), float(image->getHeight())));
    }
    else
    {
        unsigned char* converted = nullptr;
        int64_t convertedLen = 0;
        // The upload must use the returned format, because an unsupported pair comes back in the
        // image's own format.
        const PixelFormat result =
            convertPixels(image->getData(), image->getDataLen(), renderFormat, format, &converted, &convertedLen);
        ok = initWithData(converted, convertedLen, result, image->getWidth(), image->getHeight(),
                          Size(float(image->getWidth()), float(image->getHeight())));
        // GL has copied the pixels by now. Only a converted buffer is ours to free; otherwise the
        // pointer still belongs to the image.
        if (converted != image->getData())
            std::free(converted);
    }
    hasPremultipliedAlpha_ = image->hasPremultipliedAlpha();
    return ok;
}

// Has the platform draw the text into an RGBA8888 bitmap at pixel scale, converts that to the
// default format if one is set, and uploads it as a single level.
bool Texture2D::initWithText(const char* text, const FontDefinition& textDefinition)
{
    if (!text || !*text)
    {
        log("Texture2D: initWithText: no text");
        return false;
    }

    // The alignment code holds the vertical part in the high four bits and the horizontal part in
    // the low four: top left is 0x11, bottom right 0x22, centred both ways 0x33.
    unsigned vertical = 0;
    switch (textDefinition.vertAlignment)
    {
    case TextVAlignment::TOP:
        vertical = 1;
        break;
    case TextVAlignment::CENTER:
        vertical = 3;
        break;
    case TextVAlignment::BOTTOM:
        vertical = 2;
        break;
    default:
        log("Texture2D: initWithText: unknown vertical alignment %d", static_cast<int>(textDefinition.vertAlignment));
        return false;
    }
    // Left, and also any value other than CENTER or RIGHT; unlike the vertical setting, an unknown
    // one is not refused.
    unsigned horizontal = 1;
    if (textDefinition.alignment == TextHAlignment::CENTER)
        horizontal = 3;
    else if (textDefinition.alignment == TextHAlignment::RIGHT)
        horizontal = 2;
    const auto align = static_cast<Device::TextAlign>((vertical << 4) | horizontal);

    const float scale = Director::getInstance()->getContentScaleFactor();
    // Font size, box and stroke are scaled in a copy, leaving the caller's definition alone. At a
    // factor of 2, a font size of 24 is drawn at 48, and getContentSize later divides the bitmap's
    // size by 2 again.
    FontDefinition scaled = textDefinition;
    const float fontSize = static_cast<float>(textDefinition.fontSize) * scale;
    // Converting a float outside the int range is undefined behaviour, so such sizes become 0, as
    // does NaN, which fails both comparisons. Other sizes lose their fraction: 22.5 becomes 22.
    scaled.fontSize = fontSize < 2.0e9f && fontSize > -2.0e9f ? static_cast<int>(fontSize) : 0;
    scaled.dimensions = Size(textDefinition.dimensions.width * scale, textDefinition.dimensions.height * scale);
    scaled.stroke.strokeSize = textDefinition.stroke.strokeSize * scale;
    scaled.shadow.shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    Data bitmap = Device::getTextureDataForText(text, scaled, align, width, height, premultiplied);
    if (bitmap.isNull())
    {
        log("Texture2D: initWithText: the text could not be drawn");
        return false;
    }

    PixelFormat format = PixelFormat::RGBA8888;
    unsigned char* pixels = bitmap.getBytes();
    int64_t pixelsLen = bitmap.getSize();
    if (gDefaultAlphaPixelFormat != PixelFormat::AUTO && gDefaultAlphaPixelFormat != PixelFormat::RGBA8888)
        format = convertPixels(bitmap.getBytes(), bitmap.getSize(), PixelFormat::RGBA8888, gDefaultAlphaPixelFormat,
                               &pixels, &pixelsLen);
    const bool ok = initWithData(pixels, pixelsLen, format, width, height, Size(float(width), float(height)));
    // Frees only a buffer made by convertPixels; the original bytes belong to bitmap, which
    // releases them itself.
    if (pixels != bitmap.getBytes())
        std::free(pixels);
    hasPremultipliedAlpha_ = premultiplied;
    return ok;
}

// Overwrites a rectangle of level 0 only; smaller mipmap levels keep their old content. The data
// must already be in the texture's pixel format, as nothing is converted, and compressed textures
// are refused.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (name_ == 0)
        return false;
    const auto& table = getPixelFormatTable();
    const auto found = table.find(pixelFormat_);
    if (found == table.end() || found->second.compressed)
        return false;
    GLStateCache::bindTexture(name_);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, found->second.format, found->second.type,
                      data);
    return true;
}

void Texture2D::setAliasedFiltering()
{
    if (!antialiasEnabled_)
        return;
    // Recorded even without a GL texture, because initWithLevels reads the flag to choose its
    // filters. The same holds in setAntialiasedFiltering.
    antialiasEnabled_ = false;
    if (name_ == 0)
        return;
    GLStateCache::bindTexture(name_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps_ ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setAntialiasedFiltering()
{
    if (antialiasEnabled_)
        return;
    antialiasEnabled_ = true;
    if (name_ == 0)
        return;
    GLStateCache::bindTexture(name_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Size Texture2D::getContentSize() const
{
    const float scale = contentScaleFactor();
    // Turns pixels into points: 200 pixels at a scale factor of 2 give 100.
    return Size(contentSize_.width / scale, contentSize_.height / scale);
}

unsigned Texture2D::getBitsPerPixel() const
{
    const auto& table = getPixelFormatTable();
    const auto found = table.find(pixelFormat_);
    // Zero stands for a format that has no row in the table.
    return found == table.end() ? 0u : unsigned(found->second.bpp);
}

void Texture2D::setGLProgram(GLProgram* program)
{
    if (program == shaderProgram_)
        return;
    // Retained before the old program is released, so the new one cannot lose its last reference
    // in between.
    safeRetain(program);
    safeRelease(shaderProgram_);
    shaderProgram_ = program;
}

std::string Texture2D::getDescription() const
{
    char text[256];
    std::snprintf(text, sizeof(text), "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  name_, static_cast<long>(pixelsWide_), static_cast<long>(pixelsHigh_), double(maxS_), double(maxT_));
    return text;
}

// With a frame, sets the insets of that frame alone; with null, sets the texture-wide ones that
// getCapInsets falls back to. The storage is made on first use, so textures without insets carry
// only an empty pointer.
void Texture2D::addCapInsets(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!ninePatchInfo_)
        ninePatchInfo_ = std::make_unique<NinePatchInfo>();
    if (spriteFrame)
        ninePatchInfo_->capInsetMap[spriteFrame] = capInsets;
    else
        ninePatchInfo_->capInsetSize = capInsets;
}

// Looks for the frame's own insets first, then the texture-wide ones, and gives Rect::ZERO if no
// insets were ever added.
Rect Texture2D::getCapInsets(SpriteFrame* spriteFrame) const
{
    if (!ninePatchInfo_)
        return Rect::ZERO;
    if (spriteFrame)
    {
        const auto found = ninePatchInfo_->capInsetMap.find(spriteFrame);
        if (found != ninePatchInfo_->capInsetMap.end())
            return found->second;
    }
    return ninePatchInfo_->capInsetSize;
}

// Removes only the frame's own entry, after which lookups for it return the texture-wide insets.
// Null removes nothing, since addCapInsets never stores it as a key.
void Texture2D::removeCapInsets(SpriteFrame* spriteFrame)
{
    if (ninePatchInfo_)
        ninePatchInfo_->capInsetMap.erase(spriteFrame);
}

} // namespace e2d
