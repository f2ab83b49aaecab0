/*
 * Feeds hand-built TGA files to the loader and checks the status, the decoded bytes and the pixel
 * format that Image derives from them. The loader reports bad data through a status on the
 * returned object, and gives null only for a null buffer in these tests. Decoded pixels come out
 * top row first and in RGB order, whichever way the file stores them. The last test passes the
 * same kind of files through Image, which accepts fewer combinations of type and depth than the
 * loader does.
 */
#include "renderer/TgaImage.h"

#include "renderer/Image.h"
#include "support/CompressedImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace e2d::test {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// The unique_ptr takes ownership and frees the result with delete. It is empty when the loader
// returns null.
std::unique_ptr<TgaImage> load(const Bytes& bytes)
{
    return std::unique_ptr<TgaImage>(loadTgaBuffer(bytes.data(), int64_t(bytes.size())));
}

// Copies the decoded bytes, so call it only after the status has been checked.
Bytes pixels(const TgaImage& tga)
{
    return Bytes(tga.imageData, tga.imageData + tga.imageDataLen);
}

// 2 × 2 BGR pixels of a bottom-up file: stored rows bottom (blue, green) then top (red, white).
const Bytes kBottomUpBgr = {255, 0, 0, 0, 255, 0, /* top: */ 0, 0, 255, 255, 255, 255};
// The picture, top row first, as R, G, B.
const Bytes kPictureRgb = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};

} // namespace

TEST(TgaImage, StatusCodesTellTheCause)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int status;
    };
    Bytes colourMapped = makeTga(1, 1, 1, 8, 0, {}, {0});
    Bytes raw = makeTga(2, 2, 2, 24, 0, {}, kBottomUpBgr);
    // Leaves 11 of the 12 bytes that 2 × 2 pixels of 3 bytes need.
    raw.pop_back();
    // Run-length: a repeat packet of four pixels, cut inside its pixel value.
    const Bytes runLength = makeTga(10, 2, 2, 24, 0, {}, {0x83, 1, 2});
    const Case cases[] = {
        {"header too short", Bytes(17, 0), TgaImage::kErrorMemory},
        {"indexed colour", colourMapped, TgaImage::kErrorIndexed},
        {"unsupported type", makeTga(9, 1, 1, 8, 0, {}, {0}), TgaImage::kErrorUnsupportedType},
        {"raw pixels cut short", raw, TgaImage::kErrorReading},
        {"run-length pixels cut short", runLength, TgaImage::kErrorReading},
        {"zero size", makeTga(2, 0, 4, 24, 0, {}, {}), TgaImage::kErrorMemory},
        {"no pixel depth", makeTga(2, 1, 1, 0, 0, {}, {1}), TgaImage::kErrorUnsupportedType},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto tga = load(c.bytes);
        // Even a failed load returns an object, since the status has to be carried by something.
        ASSERT_NE(tga, nullptr);
        EXPECT_EQ(tga->status, c.status);
    }
    EXPECT_EQ(loadTgaBuffer(nullptr, 10), nullptr);
}

TEST(TgaImage, BothOrientationsGiveOnePicture)
{
    // The same picture stored top-down (descriptor bit 5), after an identification field.
    Bytes topDown(kBottomUpBgr.begin() + 6, kBottomUpBgr.end());
    // A row is 2 pixels × 3 bytes = 6 bytes, so swapping the two halves of the data reverses the
    // row order.
    topDown.insert(topDown.end(), kBottomUpBgr.begin(), kBottomUpBgr.begin() + 6);
    const auto bottomUp = load(makeTga(2, 2, 2, 24, 0, {}, kBottomUpBgr));
    const auto withId = load(makeTga(2, 2, 2, 24, 0x20, {'h', 'e', 'l', 'l', 'o'}, topDown));
    for (const TgaImage* tga : {bottomUp.get(), withId.get()})
    {
        ASSERT_EQ(tga->status, TgaImage::kOk);
        // The rows of the bottom-up file have already been reordered by the loader, so neither
        // result is still marked as flipped.
        EXPECT_FALSE(tga->flipped);
        EXPECT_EQ(pixels(*tga), kPictureRgb);
    }
}

TEST(TgaImage, RunLengthAndRawPacketsFillTheRows)
{
    // A 2 × 2 run-length file of 8-bit pixels, top-down: a run of three 7s, then one raw pixel 9.
    const auto tga = load(makeTga(10, 2, 2, 8, 0x20, {}, {0x82, 7, 0x00, 9}));
    ASSERT_EQ(tga->status, TgaImage::kOk);
    EXPECT_EQ(pixels(*tga), Bytes({7, 7, 7, 9}));
}

TEST(TgaImage, SixteenBitColoursBecomeRgb5A1)
{
    // A1R5G5B5: red with the top bit clear, blue with it set.
    const Bytes stored = {0x00, 0x7C, 0x1F, 0x80};
    uint16_t opaque[2];
    const auto withoutAlpha = load(makeTga(2, 2, 1, 16, 0x20, {}, stored));
    ASSERT_EQ(withoutAlpha->status, TgaImage::kOk);
    std::memcpy(opaque, withoutAlpha->imageData, 4);
    // The colour bits move up by one to make room for alpha in bit 0: 0x7C00 becomes 0xF800, and
    // 0x001F becomes 0x003E. Descriptor 0x20 declares no alpha bits, so bit 0 is set for both
    // pixels.
    EXPECT_EQ(opaque[0], 0xF801) << "red, opaque: no alpha bits declared";
    EXPECT_EQ(opaque[1], 0x003F);

    uint16_t alpha[2];
    // The low bits of descriptor 0x21 declare one alpha bit, so now the stored top bit decides:
    // clear for red, set for blue.
    const auto withAlpha = load(makeTga(2, 2, 1, 16, 0x21, {}, stored));
    std::memcpy(alpha, withAlpha->imageData, 4);
    EXPECT_EQ(alpha[0], 0xF800) << "red, transparent";
    EXPECT_EQ(alpha[1], 0x003F);
}

TEST(TgaImage, ImagesTakeTheFormatByTypeAndDepth)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        PixelFormat format;
    };
    const Case cases[] = {
        {"32-bit", makeTga(2, 1, 1, 32, 0, {}, {1, 2, 3, 4}), PixelFormat::RGBA8888},
        {"24-bit", makeTga(2, 2, 2, 24, 0, {}, kBottomUpBgr), PixelFormat::RGB888},
        {"16-bit", makeTga(10, 1, 1, 16, 0, {}, {0x80, 0x00, 0x7C}), PixelFormat::RGB5A1},
        {"grey", makeTga(3, 1, 1, 8, 0, {}, {42}), PixelFormat::I8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Image* image = new Image();
        EXPECT_TRUE(image->initWithImageData(c.bytes.data(), int64_t(c.bytes.size())));
        EXPECT_EQ(image->getFileType(), Image::Format::TGA);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_FALSE(image->hasPremultipliedAlpha());
        image->release();
    }

    Image* rgb = new Image();
    const Bytes file = makeTga(2, 2, 2, 24, 0, {}, kBottomUpBgr);
    ASSERT_TRUE(rgb->initWithImageData(file.data(), int64_t(file.size())));
    EXPECT_EQ(Bytes(rgb->getData(), rgb->getData() + rgb->getDataLen()), kPictureRgb);
    rgb->release();

    // True colour in 8 bits and grey in 16 load as TGA but make no image.
    const Bytes unsupported[] = {makeTga(2, 1, 1, 8, 0, {}, {1}), makeTga(3, 1, 1, 16, 0, {}, {1, 2})};
    for (const Bytes& bytes : unsupported)
    {
        Image* image = new Image();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image->initWithImageData(bytes.data(), int64_t(bytes.size())));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("is not supported"), std::string::npos);
        // A rejected file must leave the image without data, not with a partly filled buffer.
        EXPECT_EQ(image->getData(), nullptr);
        image->release();
    }
}

} // namespace e2d::test
