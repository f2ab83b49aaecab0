// The compressed texture containers (PKM, DDS, KTX, PVR versions 2 and 3) and TGA, as operations
// of Image. Every header field is checked against the bytes present before it is used: sizes
// stay within the image limits, level counts within the mipmap table, and each level lies whole
// inside the data before a decoder sees it. Blocks the GPU cannot sample are decoded in software.
#include "core/Configuration.h"
#include "core/Log.h"
#include "renderer/BlockDecoders.h"
#include "renderer/ByteOrder.h"
#include "renderer/Image.h"
#include "renderer/TgaImage.h"

#include <algorithm>

#include <ETC1/etc1.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace e2d {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// Read once at the start of each version-2 PVR load, so a change affects only files decoded after
// it. The version-3 reader does not consult it.
bool gPVRHaveAlphaPremultiplied = false;

// Pixel data starts this many bytes in, except that KTX puts its key-value block and PVR version 3
// its metadata in between. The constants are signed 64-bit so that "length minus header" and
// "header plus a 32-bit field" are worked out without wrapping.
constexpr int64_t kDdsHeaderSize = 128;
constexpr int64_t kKtxHeaderSize = 64;
constexpr int64_t kPvrHeaderSize = 52;
// The value readLittle32 yields when the file holds the bytes 01 02 03 04. A big-endian file
// yields 0x01020304 instead and is refused, because every other field here is read as
// little-endian.
constexpr uint32_t kKtxEndianness = 0x04030201;
constexpr uint32_t kPvrV3Version = 0x03525650; // the bytes "PVR" 3

bool isPowerOfTwo(uint32_t value)
{
    // Clearing the lowest set bit leaves nothing only when a single bit was set: 64 & 63 is 0,
    // while 96 & 95 is 64. Zero would pass the mask test too, so it is excluded first.
    return value != 0 && (value & (value - 1)) == 0;
}

// True for a size a decoded image may have; logs the refusal.
bool sizeInRange(const char* container, uint32_t width, uint32_t height)
{
    // The sides are compared as unsigned, so a header value such as 0xFFFFFFFF is refused rather
    // than turning into a negative int. 16384 x 1024 is exactly the pixel limit and passes; 16384
    // x 1025 does not. The decoders convert the sizes to int only after this check.
    if (width == 0 || height == 0 || width > uint32_t(Image::kMaxSide) || height > uint32_t(Image::kMaxSide) ||
        int64_t(width) * height > Image::kMaxPixels)
    {
        log("Image: %s size %u x %u is out of range", container, width, height);
        return false;
    }
    return true;
}

// One level as the decoder must produce it, in pixels and not in blocks.
struct LevelSize
{
    int width = 0;
    int height = 0;
};

// The levels of a block-compressed chain: each halves both sizes (at least 1) until the count is
// reached or a level of at most 1 × 1 has been listed.
std::vector<LevelSize> blockLevels(int width, int height, int count)
{
    std::vector<LevelSize> levels;
    // An 8 x 2 image with a count of 5 gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1, and then stops at four
    // levels. The callers pass a count of at least 1, so levels[0] exists for them.
    for (int i = 0; i < count; ++i)
    {
        // The running sizes may fall to 0 when one side runs out before the other, so the clamp is
        // applied to what is listed, not to the counters.
        levels.push_back({std::max(width, 1), std::max(height, 1)});
        if (width <= 1 && height <= 1)
            break;
        width /= 2;
        height /= 2;
    }
    return levels;
}

// The pixel format a PVR version-2 pixel type stands for; NONE when unknown.
PixelFormat pvrV2Format(uint32_t pixelType)
{
    // The caller passes only the low byte of the header field. A value without a case, such as
    // 0x14, ends up as NONE and the file is refused.
    switch (pixelType)
    {
    case 0x10:
        return PixelFormat::RGBA4444;
    case 0x11:
        return PixelFormat::RGB5A1;
    case 0x12:
        return PixelFormat::RGBA8888;
    case 0x13:
        return PixelFormat::RGB565;
    case 0x15:
        return PixelFormat::RGB888;
    case 0x16:
        return PixelFormat::I8;
    case 0x17:
        return PixelFormat::AI88;
    case 0x18:
        return PixelFormat::PVRTC2A;
    case 0x19:
        return PixelFormat::PVRTC4A;
    case 0x1A:
        return PixelFormat::BGRA8888;
    case 0x1B:
        return PixelFormat::A8;
    default:
        return PixelFormat::NONE;
    }
}

PixelFormat pvrV3Format(uint64_t pixelFormat)
{
    // Small values number the compressed formats. In the large ones the low four bytes are channel
    // letters and the high four the bits of each channel, both with the first channel in the
    // lowest byte: 0x0005060500626772 reads as r, g, b with 5, 6 and 5 bits, hence RGB565.
    switch (pixelFormat)
    {
    case 0:
        return PixelFormat::PVRTC2;
    case 1:
        return PixelFormat::PVRTC2A;
    case 2:
        return PixelFormat::PVRTC4;
    case 3:
        return PixelFormat::PVRTC4A;
    case 6:
        return PixelFormat::ETC;
    case 0x0808080861726762ULL:
        return PixelFormat::BGRA8888;
    case 0x0808080861626772ULL:
        return PixelFormat::RGBA8888;
    case 0x0404040461626772ULL:
        return PixelFormat::RGBA4444;
    case 0x0105050561626772ULL:
        return PixelFormat::RGB5A1;
    case 0x0005060500626772ULL:
        return PixelFormat::RGB565;
    case 0x0008080800626772ULL:
        return PixelFormat::RGB888;
    case 0x0000000800000061ULL:
        return PixelFormat::A8;
    case 0x000000080000006CULL:
        return PixelFormat::I8;
    case 0x000008080000616CULL:
        return PixelFormat::AI88;
    default:
        // DXT1, DXT3 and DXT5 (7, 9, 11) would need S3TC sampling, which this platform lacks.
        return PixelFormat::NONE;
    }
}

bool isPvrtc(PixelFormat format)
{
    return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A || format == PixelFormat::PVRTC4 ||
           format == PixelFormat::PVRTC4A;
}

// Selects the 2-bit layout both for the size calculation and for the software decoder; the two
// must agree, or the decoder would be handed the wrong number of bytes.
bool isTwoBitPvrtc(PixelFormat format)
{
    return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A;
}

// What the level data becomes on this device: ETC1 and, without the extension, PVRTC are decoded.
PixelFormat deviceFormat(PixelFormat format)
{
    // PvrLevels::add uses this answer to choose between decoding and referring, and the PVR
    // readers ask again for the image's render format. Both must get the same answer, or the
    // format would not match the pixels.
    const Configuration* configuration = Configuration::getInstance();
    if (format == PixelFormat::ETC && !configuration->supportsETC())
        return PixelFormat::RGB888;
    if (isPvrtc(format) && !configuration->supportsPVRTC())
        return PixelFormat::RGBA8888;
    // An unchanged format tells PvrLevels::add to leave the level where it lies in the file's
    // copy.
    return format;
}

// Bytes of one PVR level of the stored format: PVRTC in words of at least two each way, ETC1 in
// whole 4 × 4 blocks, uncompressed formats exactly.
int64_t pvrLevelSize(PixelFormat format, int width, int height)
{
    // For example, a 5 x 5 ETC1 level covers 2 x 2 blocks of 8 bytes, 32 in all, while a 10 x 10
    // RGB565 level takes 10 * 10 * 16 / 8 = 200 bytes. A format absent from the pixel format table
    // gives -1.
    if (isPvrtc(format))
        return pvrtcDataSize(width, height, isTwoBitPvrtc(format));
    if (format == PixelFormat::ETC)
        return blockDataSize(width, height, 8);
    const auto& table = Texture2D::getPixelFormatTable();
    const auto found = table.find(format);
    if (found == table.end())
        return -1;
    return int64_t(width) * height * found->second.bpp / 8;
}

// The chain of levels being read from a PVR file: decoded levels own their buffers.
struct PvrLevels
{
    Image::MipmapInfo levels[Image::kMipmapMax];
    int count = 0;
    // One flag serves the whole chain: a file has a single stored format, so its levels are either
    // all decoded or all references into the copy.
    bool unpacked = false;

    ~PvrLevels()
    {
        // Cleans up after a load that fails part way through. References are not freed here,
        // because they point inside the copy, which the reader frees itself. After a successful
        // adoption the reader clears the flag, otherwise the image's buffers would be freed here.
        if (unpacked)
            for (int i = 0; i < count; ++i)
                std::free(levels[i].address);
    }

    // Adds one level of stored format `format` found at `bytes`: decoded into a buffer of its own
    // when the device cannot sample it, otherwise referred to where it lies.
    bool add(unsigned char* bytes, int64_t size, PixelFormat format, int width, int height)
    {
        // The version-2 reader relies on this limit, since it takes as many levels as the data
        // holds; the version-3 reader has already checked its count.
        if (count == Image::kMipmapMax)
        {
            log("Image: PVR file has more than %d mipmap levels", Image::kMipmapMax);
            return false;
        }
        const PixelFormat device = deviceFormat(format);
        if (device == format)
        {
            levels[count++] = {bytes, int(size)};
            return true;
        }
        const int pixelBytes = device == PixelFormat::RGB888 ? 3 : 4;
        // The largest permitted image, 16,777,216 pixels at 4 bytes, needs 67,108,864 bytes, so
        // the length still fits the int stored in MipmapInfo.
        const int64_t outLength = int64_t(width) * height * pixelBytes;
        auto* out = static_cast<unsigned char*>(std::malloc(size_t(outLength)));
        if (!out)
        {
            log("Image: out of memory for %lld bytes", static_cast<long long>(outLength));
            return false;
        }
        bool ok = false;
        // etc1_decode_image reports success as 0, hence the comparison. It is given no input
        // length, so the caller must already have made sure that the level's blocks are all
        // present. The output rows are packed without padding, at width * 3 bytes.
        if (format == PixelFormat::ETC)
            ok = etc1_decode_image(bytes, out, unsigned(width), unsigned(height), 3, unsigned(width) * 3) == 0;
        else
            ok = decompressPvrtcImage(bytes, size, width, height, out, isTwoBitPvrtc(format));
        if (!ok)
        {
            // This buffer is not in the table yet, so the destructor would miss it. Levels decoded
            // earlier are in the table and are freed there.
            std::free(out);
            log("Image: PVR level %d (%d x %d) cannot be decoded", count, width, height);
            return false;
        }
        // Set only once a decoded buffer is about to enter the table, so the destructor never
        // takes a reference for an owned buffer.
        unpacked = true;
        levels[count++] = {out, int(outLength)};
        return true;
    }
};

} // namespace

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    gPVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

// ---- PKM (ETC1)

bool Image::decodePkm(const unsigned char* data, int64_t length)
{
    // The length test has to come first: etc1_pkm_is_valid receives only the pointer and reads the
    // header through it.
    if (length < ETC_PKM_HEADER_SIZE || !etc1_pkm_is_valid(data))
    {
        log("Image: invalid PKM header");
        return false;
    }
    const unsigned width = etc1_pkm_get_width(data);
    const unsigned height = etc1_pkm_get_height(data);
    if (!sizeInRange("PKM", width, height))
        return false;
    // Partial blocks at the edges are stored whole, so a 5 x 6 image needs 2 x 2 blocks of 8
    // bytes, 32 bytes, although it has only 30 pixels.
    const int64_t needed = blockDataSize(int(width), int(height), ETC1_ENCODED_BLOCK_SIZE);
    if (length - ETC_PKM_HEADER_SIZE < needed)
    {
        log("Image: PKM data holds %lld bytes, %u x %u needs %lld",
            static_cast<long long>(length - ETC_PKM_HEADER_SIZE), width, height, static_cast<long long>(needed));
        return false;
    }
    // PKM is decoded in software whatever the device supports, unlike ETC1 inside a PVR file,
    // which deviceFormat may leave compressed.
    renderFormat_ = PixelFormat::RGB888;
    if (!allocatePixels(int(width), int(height), 3))
        return false;
    if (etc1_decode_image(data + ETC_PKM_HEADER_SIZE, data_, width, height, 3, width * 3) != 0)
    {
        log("Image: ETC1 decoding failed");
        freePixels();
        return false;
    }
    return true;
}

// ---- DDS (S3TC) and KTX (ATC): every level decoded into one RGBA8888 buffer

bool Image::decodeDds(const unsigned char* data, int64_t length)
{
    if (length < kDdsHeaderSize)
    {
        log("Image: DDS header needs %lld bytes, the data holds %lld", static_cast<long long>(kDdsHeaderSize),
            static_cast<long long>(length));
        return false;
    }
    // Height is stored before width here, as in both PVR headers; KTX has them the other way
    // round.
    const uint32_t height = readLittle32(data + 12);
    const uint32_t width = readLittle32(data + 16);
    const uint32_t mipmapCount = readLittle32(data + 28);
    S3tcKind kind = S3tcKind::DXT1;
    // Bytes per 4 x 4 block. It drives both the size check and the walk through the levels, so it
    // has to change together with the kind.
    int blockBytes = 8;
    if (std::memcmp(data + 84, "DXT1", 4) == 0)
    {
        kind = S3tcKind::DXT1;
    }
    else if (std::memcmp(data + 84, "DXT3", 4) == 0)
    {
        kind = S3tcKind::DXT3;
        blockBytes = 16;
    }
    else if (std::memcmp(data + 84, "DXT5", 4) == 0)
    {
        kind = S3tcKind::DXT5;
        blockBytes = 16;
    }
    else
    {
        log("Image: DDS four-character code is not DXT1, DXT3 or DXT5");
        return false;
    }
    // Checked while still unsigned, so the later conversion to int cannot go negative, and the
    // level list cannot outgrow mipmaps_.
    if (mipmapCount > uint32_t(kMipmapMax))
    {
        log("Image: DDS file has %u mipmap levels, more than %d", mipmapCount, kMipmapMax);
        return false;
    }
    if (!sizeInRange("DDS", width, height))
        return false;
    // A count of 0 is read as one level, the full-size image.
    const std::vector<LevelSize> levels = blockLevels(int(width), int(height), std::max<int>(int(mipmapCount), 1));
    int64_t compressed = 0;
    int64_t decoded = 0;
    // An 8 x 8 DXT1 file with 4 levels needs 32 + 8 + 8 + 8 = 56 compressed bytes, since even 1 x
    // 1 takes a whole block, and decodes to 256 + 64 + 16 + 4 = 340 bytes.
    for (const LevelSize& level : levels)
    {
        compressed += blockDataSize(level.width, level.height, blockBytes);
        decoded += int64_t(level.width) * level.height * 4;
    }
    // Only a shortage is an error; bytes after the last level are ignored.
    if (length - kDdsHeaderSize < compressed)
    {
        log("Image: DDS levels need %lld bytes, the data holds %lld", static_cast<long long>(compressed),
            static_cast<long long>(length - kDdsHeaderSize));
        return false;
    }
    // One allocation holds the whole chain. The mipmap entries point into it and must not be freed
    // one by one.
    data_ = static_cast<unsigned char*>(std::calloc(size_t(decoded), 1));
    if (!data_)
    {
        log("Image: out of memory for %lld bytes", static_cast<long long>(decoded));
        return false;
    }
    dataLen_ = decoded;
    renderFormat_ = PixelFormat::RGBA8888;
    width_ = levels[0].width;
    height_ = levels[0].height;
    const unsigned char* in = data + kDdsHeaderSize;
    int64_t out = 0;
    // Walks the same list as the sums above, which is why neither the input nor the output
    // position is checked again inside the loop.
    for (const LevelSize& level : levels)
    {
        const int64_t inLength = blockDataSize(level.width, level.height, blockBytes);
        const int64_t outLength = int64_t(level.width) * level.height * 4;
        if (!decodeS3tcImage(in, inLength, data_ + out, level.width, level.height, kind))
        {
            freePixels();
            return false;
        }
        // The count doubles as the write index, so it must be 0 on entry; a full chain of 16
        // levels would otherwise run past the table. An image with a single level gets an entry as
        // well.
        mipmaps_[numberOfMipmaps_++] = {data_ + out, int(outLength)};
        in += inLength;
        out += outLength;
    }
    return true;
}

bool Image::decodeKtx(const unsigned char* data, int64_t length)
{
    if (length < kKtxHeaderSize)
    {
        log("Image: KTX header needs %lld bytes, the data holds %lld", static_cast<long long>(kKtxHeaderSize),
            static_cast<long long>(length));
        return false;
    }
    if (readLittle32(data + 12) != kKtxEndianness)
    {
        log("Image: KTX file is not little-endian");
        return false;
    }
    const uint32_t internalFormat = readLittle32(data + 28);
    const uint32_t width = readLittle32(data + 36);
    const uint32_t height = readLittle32(data + 40);
    const uint32_t mipmapCount = readLittle32(data + 56);
    const uint32_t keyValueBytes = readLittle32(data + 60);
    AtcKind kind = AtcKind::RGB;
    // The two kinds with alpha use 16-byte blocks; only the RGB case lowers this to 8.
    int blockBytes = 16;
    switch (internalFormat)
    {
    case 0x87EE:
        kind = AtcKind::InterpolatedAlpha;
        break;
    case 0x8C93:
        kind = AtcKind::ExplicitAlpha;
        break;
    case 0x8C92:
        kind = AtcKind::RGB;
        blockBytes = 8;
        break;
    default:
        log("Image: KTX internal format 0x%X is not an ATC format", internalFormat);
        return false;
    }
    if (mipmapCount > uint32_t(kMipmapMax))
    {
        log("Image: KTX file has %u mipmap levels, more than %d", mipmapCount, kMipmapMax);
        return false;
    }
    if (!sizeInRange("KTX", width, height))
        return false;
    const std::vector<LevelSize> levels = blockLevels(int(width), int(height), std::max<int>(int(mipmapCount), 1));

    // Each level is preceded by its 4-byte size.
    int64_t decoded = 0;
    // The key-value length comes straight from the file and may be close to 4 GiB. Adding it in 64
    // bits keeps the sum from wrapping to a small offset that would pass the check below.
    int64_t offset = kKtxHeaderSize + int64_t(keyValueBytes);
    for (const LevelSize& level : levels)
    {
        offset += 4 + blockDataSize(level.width, level.height, blockBytes);
        decoded += int64_t(level.width) * level.height * 4;
    }
    // After the loop the offset is the end of the last level. One 8 x 8 level in the RGB kind
    // without key-value data ends at 64 + 4 + 32 = 100 bytes, so a shorter file is refused.
    if (offset > length)
    {
        log("Image: KTX key-value data and levels need %lld bytes, the data holds %lld", static_cast<long long>(offset),
            static_cast<long long>(length));
        return false;
    }
    data_ = static_cast<unsigned char*>(std::calloc(size_t(decoded), 1));
    if (!data_)
    {
        log("Image: out of memory for %lld bytes", static_cast<long long>(decoded));
        return false;
    }
    // ATC is decoded even where the GPU samples it: compressed formats other than PVRTC are not
    // in the texture upload table.
    dataLen_ = decoded;
    renderFormat_ = PixelFormat::RGBA8888;
    width_ = levels[0].width;
    height_ = levels[0].height;
    int64_t in = kKtxHeaderSize + int64_t(keyValueBytes);
    int64_t out = 0;
    for (const LevelSize& level : levels)
    {
        in += 4;
        // The size stored in front of the level is skipped without being read. The length worked
        // out from the dimensions is used instead, the same one the check above was based on.
        const int64_t inLength = blockDataSize(level.width, level.height, blockBytes);
        const int64_t outLength = int64_t(level.width) * level.height * 4;
        if (!decodeAtcImage(data + in, inLength, data_ + out, level.width, level.height, kind))
        {
            freePixels();
            return false;
        }
        mipmaps_[numberOfMipmaps_++] = {data_ + out, int(outLength)};
        in += inLength;
        out += outLength;
    }
    return true;
}

// ---- PVR

bool Image::initWithPvrData(const unsigned char* data, int64_t length)
{
    // The version-2 tag sits at offset 44, where a version-3 header keeps its mipmap count. The
    // length test guards the comparison.
    const bool versionTwo = length >= kPvrHeaderSize && std::memcmp(data + 44, "PVR!", 4) == 0;
    if (versionTwo && initWithPvrV2Data(data, length))
        return true;
    // Data that carried the version-2 tag but failed goes on only if it also starts with the
    // version-3 word. Otherwise the load ends here, and the version-3 reader does not add its own
    // "not a PVR" message to the one already logged.
    if (versionTwo && (length < 4 || readLittle32(data) != kPvrV3Version))
        return false;
    // The version-2 attempt may have replaced the flag with the global setting, so the default is
    // put back before the other reader runs.
    hasPremultipliedAlpha_ = true;
    return initWithPvrV3Data(data, length);
}

bool Image::initWithPvrV2Data(const unsigned char* data, int64_t length)
{
    if (length < kPvrHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    const Configuration* configuration = Configuration::getInstance();
    // For version 2 the flag comes from the application's setting, not from the file.
    hasPremultipliedAlpha_ = gPVRHaveAlphaPremultiplied;
    const uint32_t height = readLittle32(data + 4);
    const uint32_t width = readLittle32(data + 8);
    // Only the low byte selects the format: a field of 0x119 gives 0x19, which is PVRTC4A.
    const uint32_t pixelType = readLittle32(data + 16) & 0xFF;
    if (!sizeInRange("PVR", width, height))
        return false;
    // Without non-power-of-two support 256 x 128 is accepted and 256 x 100 refused, as both sides
    // have to qualify.
    if (!configuration->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
    {
        log("Image: PVR size %u x %u is not a power of two", width, height);
        return false;
    }
    const PixelFormat format = pvrV2Format(pixelType);
    if (format == PixelFormat::NONE)
    {
        log("Image: PVR pixel type 0x%02X is not supported", pixelType);
        return false;
    }
    // deviceFormat has no software fallback for BGRA8888, so a device without it cannot use the
    // data at all.
    if (format == PixelFormat::BGRA8888 && !configuration->supportsBGRA8888())
    {
        log("Image: PVR BGRA8888 data needs BGRA8888 support");
        return false;
    }
    // The walk follows the bytes present, whatever the header's data length says.
    const int64_t dataLength = length - kPvrHeaderSize;
    // With no bytes the walk below would add nothing, and an image without any level would be
    // adopted.
    if (dataLength <= 0)
    {
        log("Image: PVR file has no pixel data");
        return false;
    }
    // Levels that stay in their stored format point into this copy, so the image does not depend
    // on the caller's bytes after the call.
    auto* copy = static_cast<unsigned char*>(std::malloc(size_t(dataLength)));
    if (!copy)
        return false;
    std::memcpy(copy, data + kPvrHeaderSize, size_t(dataLength));

    PvrLevels levels;
    int levelWidth = int(width);
    int levelHeight = int(height);
    int64_t offset = 0;
    // 42 bytes of 4 x 4 RGB565 data make three levels of 32, 8 and 2 bytes. The sizes stay at 1 x
    // 1 once there, so further bytes count as more 1 x 1 levels until the data ends or the table
    // is full.
    while (offset < dataLength)
    {
        const int64_t size = pvrLevelSize(format, levelWidth, levelHeight);
        // A size of 0 or less, such as the -1 for an unknown format, would stop the offset from
        // advancing. A level that does not fit in the remaining bytes fails the whole file, not
        // just that level.
        if (size <= 0 || size > dataLength - offset)
        {
            log("Image: PVR level %d (%d x %d) is cut short", levels.count, levelWidth, levelHeight);
            std::free(copy);
            return false;
        }
        if (!levels.add(copy + offset, size, format, levelWidth, levelHeight))
        {
            // Frees only the file's copy; levels already decoded are released when the PvrLevels
            // object goes out of scope.
            std::free(copy);
            return false;
        }
        offset += size;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
    adoptPvrLevels(levels.levels, levels.count, levels.unpacked, deviceFormat(format), int(width), int(height), copy,
                   dataLength);
    levels.unpacked = false; // the image owns the buffers now
    return true;
}

void Image::adoptPvrLevels(const MipmapInfo* levels, int count, bool unpacked, Texture2D::PixelFormat format,
                           int width, int height, unsigned char* copy, int64_t copyLength)
{
    renderFormat_ = format;
    width_ = width;
    height_ = height;
    // Copies addresses, not pixels. The count is within the table because PvrLevels::add refuses a
    // level beyond kMipmapMax.
    std::copy(levels, levels + count, mipmaps_);
    numberOfMipmaps_ = count;
    unpack_ = unpacked;
    if (unpack_)
    {
        // Decoded levels have buffers of their own, so nothing points into the copy any more.
        std::free(copy);
        // data_ and the first mipmap entry now name the same buffer, so cleanup must free it only
        // once. dataLen_ covers just the full-size level here, whereas in the other branch it
        // covers the whole chain.
        data_ = mipmaps_[0].address;
        dataLen_ = mipmaps_[0].len;
    }
    else
    {
        data_ = copy;
        dataLen_ = copyLength;
    }
}

bool Image::initWithPvrV3Data(const unsigned char* data, int64_t length)
{
    if (length < kPvrHeaderSize || readLittle32(data) != kPvrV3Version)
    {
        log("Image: not a PVR version 2 or 3 file");
        return false;
    }
    const Configuration* configuration = Configuration::getInstance();
    const uint32_t flags = readLittle32(data + 4);
    const uint64_t pixelFormat = readLittle64(data + 8);
    const uint32_t height = readLittle32(data + 24);
    const uint32_t width = readLittle32(data + 28);
    const uint32_t mipmapCount = readLittle32(data + 44);
    const uint32_t metadataLength = readLittle32(data + 48);
    const PixelFormat format = pvrV3Format(pixelFormat);
    if (format == PixelFormat::NONE)
    {
        log("Image: PVR pixel format 0x%llX is not supported", static_cast<unsigned long long>(pixelFormat));
        return false;
    }
    if (format == PixelFormat::BGRA8888 && !configuration->supportsBGRA8888())
    {
        log("Image: PVR BGRA8888 data needs BGRA8888 support");
        return false;
    }
    if (flags & 2)
        hasPremultipliedAlpha_ = true;
    // A count of 0 is an error here, while the DDS and KTX readers take it as one level.
    if (mipmapCount == 0 || mipmapCount > uint32_t(kMipmapMax))
    {
        log("Image: PVR file has %u mipmap levels (1 to %d allowed)", mipmapCount, kMipmapMax);
        return false;
    }
    if (!sizeInRange("PVR", width, height))
        return false;
    // Widened before adding, so a huge metadata length gives an offset beyond the data and not a
    // wrapped, small one.
    const int64_t dataStart = kPvrHeaderSize + int64_t(metadataLength);
    if (dataStart > length)
    {
        log("Image: PVR metadata of %u bytes runs past the data", metadataLength);
        return false;
    }

    // Every level must lie whole inside the data.
    int64_t needed = 0;
    {
        int levelWidth = int(width);
        int levelHeight = int(height);
        // Follows the header's count even past 1 x 1, where each further level adds the smallest
        // size again: three ETC1 levels from 4 x 4 need 8 + 8 + 8 = 24 bytes.
        for (uint32_t i = 0; i < mipmapCount; ++i)
        {
            needed += pvrLevelSize(format, levelWidth, levelHeight);
            levelWidth = std::max(levelWidth / 2, 1);
            levelHeight = std::max(levelHeight / 2, 1);
        }
    }
    if (needed > length - dataStart)
    {
        log("Image: PVR levels need %lld bytes, the data holds %lld", static_cast<long long>(needed),
            static_cast<long long>(length - dataStart));
        return false;
    }
    // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
    // requested.
    auto* copy = static_cast<unsigned char*>(std::malloc(size_t(std::max<int64_t>(needed, 1))));
    if (!copy)
        return false;
    std::memcpy(copy, data + dataStart, size_t(needed));

    PvrLevels levels;
    int levelWidth = int(width);
    int levelHeight = int(height);
    int64_t offset = 0;
    // Must step through sizes exactly as the summing loop did. The copy holds just that many
    // bytes, and the offset is not compared with its end again.
    for (uint32_t i = 0; i < mipmapCount; ++i)
    {
        const int64_t size = pvrLevelSize(format, levelWidth, levelHeight);
        if (!levels.add(copy + offset, size, format, levelWidth, levelHeight))
        {
            std::free(copy);
            return false;
        }
        offset += size;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
    adoptPvrLevels(levels.levels, levels.count, levels.unpacked, deviceFormat(format), int(width), int(height), copy,
                   needed);
    levels.unpacked = false; // the image owns the buffers now
    return true;
}

// ---- TGA

bool Image::initWithTgaData(TgaImage* tga)
{
    PixelFormat format = PixelFormat::NONE;
    // Types 2 and 10 share one mapping by depth, and type 3 is accepted at 8 bits only. Any other
    // pair leaves the format at NONE and is refused before the image or the TGA's pixels are
    // touched.
    if (tga->type == 2 || tga->type == 10)
    {
        if (tga->pixelDepth == 32)
            format = PixelFormat::RGBA8888;
        else if (tga->pixelDepth == 24)
            format = PixelFormat::RGB888;
        else if (tga->pixelDepth == 16)
            format = PixelFormat::RGB5A1;
    }
    else if (tga->type == 3 && tga->pixelDepth == 8)
    {
        format = PixelFormat::I8;
    }
    if (format == PixelFormat::NONE)
    {
        log("Image: TGA type %d with %d bits a pixel is not supported", tga->type, tga->pixelDepth);
        return false;
    }
    fileType_ = Format::TGA;
    renderFormat_ = format;
    width_ = tga->width;
    height_ = tga->height;
    // Assumes unpadded, fully expanded rows: 100 x 50 at 24 bits gives 15,000 bytes.
    dataLen_ = int64_t(width_) * height_ * tga->pixelDepth / 8;
    // The image becomes the owner, so the buffer has to come from malloc like every other data_.
    data_ = tga->takePixels();
    // Replaces the default of true that a new image starts with.
    hasPremultipliedAlpha_ = false;
    return true;
}

} // namespace e2d
