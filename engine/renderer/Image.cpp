/*
 * Loads an encoded image from a file or memory into a malloc'ed pixel buffer, and writes RGB and
 * RGBA images back out as PNG or JPEG. Loading runs through initWithImageData, which drops the old
 * pixels, unwraps a CCZ or gzip layer, and lets decode pick a decoder by signature, with TGA as
 * the last resort. The PNG, JPEG, TIFF, WebP and raw paths get their buffer from allocatePixels,
 * and each records the pixel format and whether the colours are premultiplied. Saving needs those
 * two facts again: pixelsForSaving uses them to build the rows that the encoders take.
 */
#include "renderer/Image.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "renderer/CompressionUtils.h"
#include "renderer/TgaImage.h"

#include <ETC1/etc1.h>
#include <ETC1/etc1.h>
#include <algorithm>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <cctype>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <memory>
#include <vector>

// Decoding runs through each format's library with every size checked before allocation and
// every library error turned into a false result with a log line. The decoders that use
// setjmp keep C++ objects with destructors out of the frames a long jump crosses.

namespace e2d {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// A progressive JPEG may hold any number of scans; each one re-reads the coefficients.
constexpr int kMaxJpegScans = 500;

// The length test runs first, so the comparison stays inside the data: looking for 4 characters at
// offset 8 needs at least 12 bytes.
bool startsWith(const unsigned char* data, int64_t length, int64_t offset, const char* text, int64_t textLength)
{
    return length >= offset + textLength && std::memcmp(data + offset, text, size_t(textLength)) == 0;
}

const char* formatName(Image::Format format)
{
    switch (format)
    {
    case Image::Format::JPG:
        return "JPEG";
    case Image::Format::PNG:
        return "PNG";
    case Image::Format::TIFF:
        return "TIFF";
    case Image::Format::WEBP:
        return "WebP";
    case Image::Format::PVR:
        return "PVR";
    case Image::Format::ETC:
        return "ETC";
    case Image::Format::S3TC:
        return "S3TC";
    case Image::Format::ATITC:
        return "ATITC";
    case Image::Format::TGA:
        return "TGA";
    case Image::Format::RAW_DATA:
        return "raw";
    case Image::Format::UNKNOWN:
        break;
    }
    return "unknown";
}

// ---- PNG

struct PngSource
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The offset never passes size, so the subtraction cannot wrap. png_error does not return, so
    // the copy below runs only when all requested bytes are there.
    if (length > source->size - source->offset)
        png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void pngWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void pngFlushCallback(png_structp) {}

// libpng requires that its error handler does not return. The jump lands at the setjmp in
// readPngRows when reading and in encodePng when writing.
[[noreturn]] void pngErrorCallback(png_structp png, png_const_charp message)
{
    log("Image: PNG error: %s", message);
    png_longjmp(png, 1);
}

void pngWarningCallback(png_structp, png_const_charp) {}

// Lives in initWithPngData's frame rather than in the one that calls setjmp, so the handles and
// the row table can still be released after a jump.
struct PngReadState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr; // malloc'ed
};

// ---- JPEG

struct JpegErrorManager
{
    // Must stay the first member: libjpeg only knows a pointer to pub, and the handlers cast that
    // pointer back to JpegErrorManager to reach jump.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    log("Image: JPEG error: %s", message);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// A file that ends early is decoded by the library with grey filler; we count it as failed.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Negative levels are warnings. Other warnings and the trace messages are dropped without a
    // log line, and decoding goes on.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        jpegErrorExit(cinfo);
}

// libjpeg calls this monitor repeatedly while it works, which allows a file with too many scans to
// be stopped in the middle of a library call.
void jpegProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans)
    {
        log("Image: JPEG error: more than %d scans", kMaxJpegScans);
        longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
    }
}

// ---- TIFF

struct TiffSource
{
    const unsigned char* data = nullptr;
    toff_t size = 0;
    toff_t offset = 0;
};

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* source = static_cast<TiffSource*>(handle);
    // Zero tells libtiff that the data has ended. The test also keeps the subtraction below from
    // wrapping, and a request that crosses the end gets the bytes that remain.
    if (size <= 0 || source->offset >= source->size)
        return 0;
    const toff_t count = std::min<toff_t>(toff_t(size), source->size - source->offset);
    std::memcpy(buffer, source->data + source->offset, size_t(count));
    source->offset += count;
    return tsize_t(count);
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    toff_t target = 0;
    switch (whence)
    {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        // Unsigned addition undoes the wrap: from offset 100, a move of -20 arrives as 2^64 - 20
        // and the sum comes out as 80.
        target = source->offset + offset; // a negative distance arrives wrapped
        break;
    case SEEK_END:
        target = source->size + offset;
        break;
    default:
        return toff_t(-1);
    }
    // This also catches moves to before the start, since a negative target wraps to a huge value.
    // A target equal to size is allowed, and the next read there returns 0.
    if (target > source->size)
        return toff_t(-1);
    source->offset = target;
    return target;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->size;
}

// Zero means that no mapping is available, so libtiff fetches everything through tiffRead and
// tiffSeek.
int tiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// A message longer than 511 characters is cut by vsnprintf. The nonzero result tells libtiff that
// the message is handled, so its global handler is not called as well.
int tiffError(TIFF*, void*, const char* module, const char* format, va_list args)
{
    char message[512];
    std::vsnprintf(message, sizeof(message), format, args);
    log("Image: TIFF error: %s: %s", module ? module : "", message);
    return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

} // namespace

Image::Image() = default;

Image::~Image()
{
    freePixels();
}

// Ownership depends on unpack_: when it is set, each mipmap level has its own malloc'ed buffer;
// otherwise the single buffer is data_. Everything is reset afterwards, so a second call frees
// nothing. Width, height and format are left to the caller.
void Image::freePixels()
{
    if (unpack_)
    {
        for (int i = 0; i < numberOfMipmaps_; ++i)
            std::free(mipmaps_[i].address);
    }
    else
    {
        std::free(data_);
    }
    data_ = nullptr;
    dataLen_ = 0;
    unpack_ = false;
    numberOfMipmaps_ = 0;
    for (MipmapInfo& level : mipmaps_)
        level = MipmapInfo{};
}

// Overwrites data_ without freeing it, so callers must have run freePixels first. The members
// change only on success. The buffer is not cleared, so a decoder has to fill it completely.
bool Image::allocatePixels(int width, int height, int bytesPerPixel)
{
    // The sides are tested before the product, and the product is taken in 64 bits, because two
    // sides that each pass could still overflow an int when multiplied.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels)
    {
        log("Image: %s size %d x %d is out of range", formatName(fileType_), width, height);
        return false;
    }
    // For example, 1024 x 512 at 4 bytes per pixel gives 2,097,152 bytes.
    const int64_t length = int64_t(width) * height * bytesPerPixel;
    data_ = static_cast<unsigned char*>(std::malloc(size_t(length)));
    if (!data_)
    {
        log("Image: out of memory for %lld bytes", static_cast<long long>(length));
        return false;
    }
    dataLen_ = length;
    width_ = width;
    height_ = height;
    return true;
}

// A format that is missing from the table counts as having no alpha; isCompressed treats a missing
// format the same way.
bool Image::hasAlpha() const
{
    const auto& table = Texture2D::getPixelFormatTable();
    const auto it = table.find(renderFormat_);
    return it != table.end() && it->second.alpha;
}

bool Image::isCompressed() const
{
    const auto& table = Texture2D::getPixelFormatTable();
    const auto it = table.find(renderFormat_);
    return it != table.end() && it->second.compressed;
}

// The path is resolved through FileUtils and the resolved form is kept in filePath_. The log line
// shows the path as the caller gave it. The file's bytes are held by data until decoding returns.
bool Image::initWithImageFile(const std::string& path)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return false;
    filePath_ = fileUtils->fullPathForFilename(path);
    const Data data = fileUtils->getDataFromFile(filePath_);
    if (data.isNull())
    {
        log("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageFileAsGiven(const std::string& fullPath)
{
    // Plain stdio: this runs on the loader thread, and the file utilities are main-thread only.
    filePath_ = fullPath;
    std::FILE* file = openRegularFileStream(fullPath, "rb");
    if (!file)
    {
        log("Image: cannot open \"%s\"", fullPath.c_str());
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t count = 0;
    // The file is collected in chunks of up to 64 KiB until fread returns 0, so its size need not
    // be known beforehand.
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    // fread returns 0 both at the end of the file and on an error, so the error flag tells them
    // apart. It must be read before the stream is closed.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError || bytes.empty())
    {
        log("Image: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    return initWithImageData(bytes.data(), int64_t(bytes.size()));
}

// Looks only at leading signature bytes, each test guarded by a length check, so a match does not
// mean that the rest is valid. TGA has no signature and is never returned from here; decode tries
// it when the answer is UNKNOWN.
Image::Format Image::detectFormat(const unsigned char* data, int64_t length)
{
    static const unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || length <= 0)
        return Format::UNKNOWN;
    if (length > 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return Format::PNG;
    if (length >= 5 && data[0] == 0xFF && data[1] == 0xD8)
        return Format::JPG;
    if (length > 4 && (std::memcmp(data, "II\x2A\x00", 4) == 0 || std::memcmp(data, "MM\x00\x2A", 4) == 0))
        return Format::TIFF;
    if (length > 12 && startsWith(data, length, 0, "RIFF", 4) && startsWith(data, length, 8, "WEBP", 4))
        return Format::WEBP;
    // The tag sits at byte 44 in the older header and at byte 0 in the newer one. Both headers
    // take 52 bytes, so shorter data cannot be PVR.
    if (length >= 52 && (startsWith(data, length, 44, "PVR!", 4) || startsWith(data, length, 0, "PVR\x03", 4)))
        return Format::PVR;
    if (length >= ETC_PKM_HEADER_SIZE && etc1_pkm_is_valid(data))
        return Format::ETC;
    if (startsWith(data, length, 0, "DDS", 3))
        return Format::S3TC;
    // A KTX identifier begins with a non-text byte, so the letters are looked for from offset 1.
    if (startsWith(data, length, 1, "KTX", 3))
        return Format::ATITC;
    return Format::UNKNOWN;
}

// The previous image is discarded before the new data is even checked, so a failed load leaves the
// object empty instead of holding the old picture. Data must therefore not point into this image's
// own pixels.
bool Image::initWithImageData(const unsigned char* data, int64_t length)
{
    freePixels();
    width_ = 0;
    height_ = 0;
    renderFormat_ = PixelFormat::NONE;
    // A starting value only: the PNG, JPEG, TIFF and WebP decoders each set the flag to match what
    // they produce.
    hasPremultipliedAlpha_ = true;
    if (!data || length <= 0)
    {
        log("Image: no image data");
        return false;
    }

    // The inflaters leave no buffer on failure, and a success is never empty.
    unsigned char* unwrapped = nullptr;
    int64_t unwrappedLength = 0;
    if (CompressionUtils::isCczData(data, length))
    {
        unwrappedLength = CompressionUtils::inflateCcz(data, length, &unwrapped);
        // The two inflaters signal failure differently: this one with a negative length,
        // inflateMemory with 0.
        if (unwrappedLength < 0)
        {
            log("Image: cannot unwrap CCZ image data");
            return false;
        }
    }
    else if (CompressionUtils::isGzipData(data, length))
    {
        unwrappedLength = CompressionUtils::inflateMemory(data, length, &unwrapped);
        if (unwrappedLength == 0)
        {
            log("Image: cannot unwrap gzip image data");
            return false;
        }
    }

    // One wrapper layer is removed at most; the result goes straight to decode. The unwrapped
    // buffer is freed right after, so a decoder must copy what it needs and keep no pointer into
    // it. For unwrapped input the free acts on null and does nothing.
    const bool ok = unwrapped ? decode(unwrapped, unwrappedLength) : decode(data, length);
    std::free(unwrapped);
    // A decoder can fail after allocatePixels has succeeded, for example on damaged data halfway
    // through the image. The decoders rely on this cleanup and do not free data_ themselves.
    if (!ok)
    {
        freePixels();
        width_ = 0;
        height_ = 0;
    }
    return ok;
}

bool Image::decode(const unsigned char* data, int64_t length)
{
    // Set before any decoder runs, because allocatePixels names the format in its log line.
    fileType_ = detectFormat(data, length);
    switch (fileType_)
    {
    case Format::PNG:
        return initWithPngData(data, length);
    case Format::JPG:
        return initWithJpgData(data, length);
    case Format::TIFF:
        return initWithTiffData(data, length);
    case Format::WEBP:
        return initWithWebpData(data, length);
    case Format::PVR:
        return initWithPvrData(data, length);
    case Format::ETC:
        return decodePkm(data, length);
    case Format::S3TC:
        return decodeDds(data, length);
    case Format::ATITC:
        return decodeKtx(data, length);
    case Format::TGA:
    case Format::RAW_DATA:
    case Format::UNKNOWN:
        break;
    }
    // Whatever has no signature may be a TGA file.
    std::unique_ptr<TgaImage> tga(loadTgaBuffer(data, length));
    if (tga && tga->status == TgaImage::kOk)
        return initWithTgaData(tga.get());
    log("Image: unrecognised image data (%lld bytes; as TGA: status %d)", static_cast<long long>(length),
        tga ? tga->status : -1);
    return false;
}

// Copies tightly packed RGBA8888 pixels; the bits-per-component argument is ignored. Bytes beyond
// width x height x 4 are ignored too, while too few make the call fail: a 2 x 2 image needs 16.
// The caller keeps ownership of data.
bool Image::initWithRawData(const unsigned char* data, int64_t length, int width, int height, int /*bitsPerComponent*/,
                            bool preMulti)
{
    freePixels();
    if (!data || width <= 0 || height <= 0)
    {
        log("Image: raw data needs pixels and a size");
        return false;
    }
    fileType_ = Format::RAW_DATA;
    renderFormat_ = PixelFormat::RGBA8888;
    if (!allocatePixels(width, height, 4))
        return false;
    // The caller promises width × height pixels; never read past what was handed over.
    if (length < dataLen_)
    {
        log("Image: raw data holds %lld bytes, %d x %d RGBA needs %lld", static_cast<long long>(length), width, height,
            static_cast<long long>(dataLen_));
        freePixels();
        return false;
    }
    std::memcpy(data_, data, size_t(dataLen_));
    hasPremultipliedAlpha_ = preMulti;
    return true;
}

// ---- PNG

namespace {

// Holds the setjmp; nothing with a destructor lives in this frame.
bool readPngRows(PngReadState& state, PngSource& source, Image* image,
                 bool (*allocate)(Image*, int, int, int, unsigned char**, int64_t*), PixelFormat* format,
                 unsigned char** pixels)
{
    png_structp png = state.png;
    png_infop info = state.info;
    // Any libpng error below returns here a second time with a nonzero value. Nothing is released
    // at this point: initWithPngData frees the row table and the libpng structs, and
    // initWithImageData frees the pixels.
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_read_fn(png, &source, pngReadCallback);
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);

    // These transformations reduce every PNG variant to 8-bit grey, grey with alpha, RGB or RGBA.
    // Palettes become RGB, small grey depths are widened, a tRNS chunk becomes a real alpha
    // channel, and 16-bit samples lose their low byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    png_set_interlace_handling(png);
    // Must follow the transformations and precede the queries below, which then describe the
    // output rather than the file. A 4-bit palette image with a tRNS chunk is reported as RGBA
    // from here on.
    png_read_update_info(png, info);

    int bytesPerPixel = 0;
    switch (png_get_color_type(png, info))
    {
    case PNG_COLOR_TYPE_GRAY:
        *format = PixelFormat::I8;
        bytesPerPixel = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        *format = PixelFormat::AI88;
        bytesPerPixel = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        *format = PixelFormat::RGB888;
        bytesPerPixel = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        *format = PixelFormat::RGBA8888;
        bytesPerPixel = 4;
        break;
    default:
        log("Image: PNG colour type %d is not supported", png_get_color_type(png, info));
        return false;
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    // The buffer is sized from width and bytesPerPixel, but libpng writes rowBytes per row. If the
    // two differed, rows would overlap or run past the end.
    if (rowBytes != size_t(width) * size_t(bytesPerPixel))
    {
        log("Image: PNG row of %zu bytes does not match its width %u", rowBytes, width);
        return false;
    }
    // In the call below, the clamp to INT32_MAX keeps a huge unsigned side positive when it
    // becomes an int, so that allocatePixels rejects it by its size limit.
    int64_t length = 0;
    if (!allocate(image, int(std::min<png_uint_32>(width, INT32_MAX)), int(std::min<png_uint_32>(height, INT32_MAX)),
                  bytesPerPixel, pixels, &length))
        return false;
    state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!state.rows)
        return false;
    // Rows lie back to back without padding: at 100 RGB pixels per row, row 2 starts at byte 600.
    for (png_uint_32 row = 0; row < height; ++row)
        state.rows[row] = *pixels + size_t(row) * rowBytes;
    // Takes all row pointers at once because an interlaced file visits every row in several
    // passes.
    png_read_image(png, state.rows);
    return true;
}

} // namespace

bool Image::initWithPngData(const unsigned char* data, int64_t length)
{
    if (length < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        log("Image: not a PNG file");
        return false;
    }
    PngReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorCallback, pngWarningCallback);
    if (!state.png)
        return false;
    state.info = png_create_info_struct(state.png);
    if (!state.info)
    {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        return false;
    }
    // Referenced by the read callback for the whole of readPngRows, so it has to live in this
    // frame.
    PngSource source{data, size_t(length), 0};
    PixelFormat format = PixelFormat::NONE;
    // Having no captures, the lambda converts to the plain function pointer that readPngRows
    // takes. Being written inside a member function, it can reach the image's private members,
    // which the free function cannot.
    auto allocate = [](Image* image, int width, int height, int bytesPerPixel, unsigned char** pixels,
                       int64_t* allocated) {
        if (!image->allocatePixels(width, height, bytesPerPixel))
            return false;
        *pixels = image->data_;
        *allocated = image->dataLen_;
        return true;
    };
    unsigned char* pixels = nullptr;
    const bool ok = readPngRows(state, source, this, allocate, &format, &pixels);
    // Runs after success and failure alike. rows is still null if the failure came before the
    // table was allocated, and freeing null is harmless.
    std::free(state.rows);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    if (!ok)
        return false;

    renderFormat_ = format;
    // Only RGBA is premultiplied here. Grey with alpha keeps its colours as they are in the file,
    // and the flag says so.
    if (renderFormat_ == PixelFormat::RGBA8888)
    {
        for (int64_t i = 0; i + 3 < dataLen_; i += 4)
        {
            // Adding 1 lets a shift stand in for a division by 255: alpha 255 becomes 256 and
            // leaves a colour unchanged, alpha 0 gives 0, and colour 200 with alpha 127 becomes
            // 200 * 128 / 256 = 100.
            const unsigned alpha = data_[i + 3] + 1u;
            data_[i] = static_cast<unsigned char>((data_[i] * alpha) >> 8);
            data_[i + 1] = static_cast<unsigned char>((data_[i + 1] * alpha) >> 8);
            data_[i + 2] = static_cast<unsigned char>((data_[i + 2] * alpha) >> 8);
        }
        hasPremultipliedAlpha_ = true;
    }
    else
    {
        hasPremultipliedAlpha_ = false;
    }
    return true;
}

// ---- JPEG

bool Image::initWithJpgData(const unsigned char* data, int64_t length)
{
    // The zero initialisation matters: if creation itself fails, the jump below destroys a struct
    // whose memory manager is still null, which libjpeg accepts.
    jpeg_decompress_struct cinfo{};
    JpegErrorManager error{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    error.pub.emit_message = jpegEmitMessage;
    progress.progress_monitor = jpegProgress;

    // Must be armed before the first library call that can fail. Pixels already allocated stay in
    // data_ for initWithImageData to free.
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Has to come after jpeg_create_decompress, which clears the struct except for err and
    // client_data.
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    // Grey files stay at one byte per pixel. Everything else is requested as RGB, and a colour
    // space that the library cannot convert ends in jpegErrorExit.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
    {
        cinfo.out_color_space = JCS_GRAYSCALE;
        renderFormat_ = PixelFormat::I8;
    }
    else
    {
        cinfo.out_color_space = JCS_RGB;
        renderFormat_ = PixelFormat::RGB888;
    }
    // Works out the output size without starting to decode. The limits are checked here as well as
    // in allocatePixels because jpeg_start_decompress may already allocate working memory in
    // proportion to the image.
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width == 0 || cinfo.output_height == 0 || cinfo.output_width > unsigned(kMaxSide) ||
        cinfo.output_height > unsigned(kMaxSide) || int64_t(cinfo.output_width) * cinfo.output_height > kMaxPixels)
    {
        log("Image: JPEG size %u x %u is out of range", cinfo.output_width, cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    if (!allocatePixels(int(cinfo.output_width), int(cinfo.output_height), cinfo.output_components))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const size_t rowBytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        // jpeg_read_scanlines advances output_scanline, so the row address is derived from it
        // afresh each time and the loop needs no counter of its own.
        JSAMPROW row = data_ + size_t(cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    hasPremultipliedAlpha_ = false;
    return true;
}

// ---- TIFF

bool Image::initWithTiffData(const unsigned char* data, int64_t length)
{
    // libtiff keeps a pointer to this local through the callbacks, so every path closes tif before
    // returning.
    TiffSource source{data, toff_t(length), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarning, nullptr);
    // Caps any single allocation inside libtiff at the size of the largest RGBA image accepted
    // here, whatever the file's tags claim.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPixels * 4));
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                  tiffUnmap, options);
    // The open call copies the settings it needs, so the options can go at once, whether or not it
    // succeeded.
    TIFFOpenOptionsFree(options);
    if (!tif)
    {
        log("Image: cannot open TIFF data");
        return false;
    }
    // Starting from 0 means that a missing size tag is rejected by allocatePixels instead of
    // leaving an undefined value.
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    renderFormat_ = PixelFormat::RGBA8888;
    // The sides are compared while still unsigned. Cast first, 3,000,000,000 would turn negative
    // and the log would show a meaningless size.
    if (width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide) || !allocatePixels(int(width), int(height), 4))
    {
        if (width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide))
            log("Image: TIFF size %u x %u is out of range", width, height);
        TIFFClose(tif);
        return false;
    }
    // The library's reader writes R, G, B, A bytes per pixel with associated (premultiplied) alpha.
    const int ok =
        TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(data_), ORIENTATION_TOPLEFT, 0);
    // Closed before the result is examined, so that both outcomes release the handle.
    TIFFClose(tif);
    if (!ok)
    {
        log("Image: cannot read the TIFF raster");
        return false;
    }
    hasPremultipliedAlpha_ = true;
    return true;
}

// ---- WebP

bool Image::initWithWebpData(const unsigned char* data, int64_t length)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    // Reads only the header, which gives the size needed to allocate the buffer before any pixels
    // are decoded.
    if (WebPGetFeatures(data, size_t(length), &config.input) != VP8_STATUS_OK)
    {
        log("Image: cannot read the WebP header");
        return false;
    }
    if (config.input.width == 0 || config.input.height == 0)
    {
        log("Image: WebP image has no pixels");
        return false;
    }
    renderFormat_ = PixelFormat::RGBA8888;
    if (!allocatePixels(config.input.width, config.input.height, 4))
        return false;
    config.output.colorspace = MODE_RGBA;
    // The decoder writes straight into data_ and does not own it, so WebPFreeDecBuffer below
    // leaves the pixels alone. Stride and size tell it the bounds: a width of 100 gives a stride
    // of 400 bytes.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = data_;
    config.output.u.RGBA.stride = width_ * 4;
    config.output.u.RGBA.size = size_t(dataLen_);
    const VP8StatusCode status = WebPDecode(data, size_t(length), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
    {
        log("Image: WebP decoding failed (%d)", int(status));
        return false;
    }
    // MODE_RGBA delivers colours that are not multiplied by alpha, and unlike the PNG path nothing
    // multiplies them here.
    hasPremultipliedAlpha_ = false;
    return true;
}

// ---- Saving

bool Image::saveToFile(const std::string& path, bool isToRGB) const
{
    // The encoders are fed 3 or 4 bytes per pixel, so grey, 16-bit and compressed formats are
    // refused before their data could be misread.
    if (renderFormat_ != PixelFormat::RGBA8888 && renderFormat_ != PixelFormat::RGB888)
    {
        log("Image: saveToFile: only RGBA8888 and RGB888 images can be saved");
        return false;
    }
    if (!data_ || width_ <= 0 || height_ <= 0)
    {
        log("Image: saveToFile: the image has no pixels");
        return false;
    }
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The lower-case copy makes the test ignore case, while the file is written under the original
    // spelling. A path without .png is saved as JPEG, where isToRGB has no effect because alpha is
    // dropped anyway.
    if (lower.find(".png") != std::string::npos)
        return saveImageToPNG(path, isToRGB);
    return saveImageToJPG(path);
}

namespace {

// Rows of RGB or RGBA pixels as they go to the file: alpha dropped for 24 bits, colours
// un-premultiplied for 32 bits when the image holds premultiplied colours.
std::vector<unsigned char> pixelsForSaving(const unsigned char* data, int64_t pixelCount, bool sourceHasAlpha,
                                           bool keepAlpha, bool premultiplied)
{
    // keepAlpha requires sourceHasAlpha: with a 3-byte source, in[3] would belong to the next
    // pixel. Both callers pass combinations that respect this.
    const int sourceBytes = sourceHasAlpha ? 4 : 3;
    const int targetBytes = keepAlpha ? 4 : 3;
    std::vector<unsigned char> out(size_t(pixelCount) * size_t(targetBytes));
    for (int64_t i = 0; i < pixelCount; ++i)
    {
        const unsigned char* in = data + i * sourceBytes;
        unsigned char* to = out.data() + i * targetBytes;
        if (!keepAlpha)
        {
            to[0] = in[0];
            to[1] = in[1];
            to[2] = in[2];
            continue;
        }
        // Undoes premultiplication by c * 255 / alpha, where adding alpha / 2 rounds to the
        // nearest value. Colour 100 with alpha 128 gives (25500 + 64) / 128 = 199. A colour larger
        // than its alpha, such as 200 with 100, would give 510 and is clamped to 255. Alpha 0 is
        // handled separately to avoid dividing by zero; its colour is lost and written as black.
        const unsigned alpha = in[3];
        for (int c = 0; c < 3; ++c)
        {
            if (!premultiplied)
                to[c] = in[c];
            else if (alpha == 0)
                to[c] = 0;
            else
                to[c] = static_cast<unsigned char>(std::min(255u, (in[c] * 255u + alpha / 2) / alpha));
        }
        to[3] = in[3];
    }
    return out;
}

// Appends the whole file to out, expecting tightly packed 8-bit rows of 3 or 4 bytes per pixel.
// After a failure out may hold part of a file, so the caller must not use it.
bool encodePng(std::vector<unsigned char>& out, const unsigned char* pixels, int width, int height, bool alpha)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorCallback, pngWarningCallback);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // One branch serves both a failed info allocation and a later libpng error. Neither png nor
    // info is changed between setjmp and a possible jump, so their values are still good for the
    // cleanup.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, pngWriteCallback, pngFlushCallback);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    for (int row = 0; row < height; ++row)
        png_write_row(png, pixels + size_t(row) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Takes tightly packed RGB rows. On success the library has allocated the output buffer, and the
// caller must release it with free.
bool encodeJpeg(unsigned char** out, unsigned long* outSize, const unsigned char* pixels, int width, int height)
{
    jpeg_compress_struct cinfo{};
    JpegErrorManager error{};
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = jpegErrorExit;
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With *out null and *outSize 0 the library allocates the buffer itself and enlarges it as
    // needed. The final address and size are stored when compression finishes.
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so the colour space must be set first; the quality
    // call then replaces the default tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = size_t(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // The library's row type is not const, but compression only reads the pixels.
        // next_scanline advances with each row written.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool Image::saveImageToPNG(const std::string& path, bool isToRGB) const
{
    const bool sourceHasAlpha = renderFormat_ == PixelFormat::RGBA8888;
    // isToRGB drops the alpha channel of an RGBA image; an RGB image has none to keep either way.
    const bool keepAlpha = sourceHasAlpha && !isToRGB;
    const std::vector<unsigned char> pixels =
        pixelsForSaving(data_, int64_t(width_) * height_, sourceHasAlpha, keepAlpha, hasPremultipliedAlpha_);
    // The file is encoded completely in memory before the path is touched, so an encoding error
    // leaves whatever is stored there unchanged.
    std::vector<unsigned char> encoded;
    if (!encodePng(encoded, pixels.data(), width_, height_, keepAlpha))
    {
        log("Image: saveToFile: PNG encoding failed for \"%s\"", path.c_str());
        return false;
    }
    return writeFileAtomically(path, encoded.data(), encoded.size());
}

bool Image::saveImageToJPG(const std::string& path) const
{
    const bool sourceHasAlpha = renderFormat_ == PixelFormat::RGBA8888;
    // JPEG holds no alpha, so the channel is always dropped. The colours pass through as stored,
    // which makes the last argument irrelevant; premultiplied pixels therefore look as if drawn
    // over black.
    const std::vector<unsigned char> pixels =
        pixelsForSaving(data_, int64_t(width_) * height_, sourceHasAlpha, false, false);
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    if (!encodeJpeg(&encoded, &encodedSize, pixels.data(), width_, height_))
    {
        std::free(encoded);
        log("Image: saveToFile: JPEG encoding failed for \"%s\"", path.c_str());
        return false;
    }
    // The result is kept in a variable so that the encoded buffer is freed whether or not the
    // write succeeded.
    const bool ok = writeFileAtomically(path, encoded, encodedSize);
    std::free(encoded);
    return ok;
}

} // namespace e2d
