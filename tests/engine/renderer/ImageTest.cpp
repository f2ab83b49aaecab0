/*
 * Checks Image against small pictures encoded in memory: format detection, decoding to a render
 * format, alpha handling, refusal of damaged input, raw pixels and saving. A decoding test builds
 * encoded bytes, passes them through decodes into an ImageHolder, then compares the reported
 * properties and single pixels read by pixelAt. Damaged input goes through expectRejected, which
 * captures stdout, so the wording of the decoder's log lines is part of what is tested. Several
 * tests share the kRgba2x2 picture, whose expected results depend on its exact alpha values.
 */
#include "renderer/Image.h"

#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace e2d::test {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// An Image on the stack of a test; released at scope end.
Bytes pixelAt(const Image* image, int x, int y, int bytesPerPixel)
{
    // Rows are taken as tightly packed, top row first. The index is widened to 64 bits before
    // multiplying. Neither the coordinates nor bytesPerPixel are checked, so the caller must have
    // established the size and format first. With width 2 and 4 bytes per pixel, (1, 1) starts at
    // byte (1 · 2 + 1) · 4 = 12.
    const unsigned char* p = image->getData() + (int64_t(y) * image->getWidth() + x) * bytesPerPixel;
    return Bytes(p, p + bytesPerPixel);
}

void expectNear(const Bytes& actual, const Bytes& expected, int tolerance)
{
    // A size mismatch leaves this helper before the loop can index past the shorter array. It
    // returns only from the helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(int(actual[i]), int(expected[i]), tolerance) << "channel " << i;
}

// Decodes and expects failure with a line from the image decoder in the log.
void expectRejected(const Bytes& bytes, const char* logged = "Image:")
{
    ImageHolder image;
    // GoogleTest allows one stdout capture at a time, so a caller must not have its own open. The
    // capture is closed before the log is checked, so a failure message is not swallowed.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decodes(image.image, bytes));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(logged), std::string::npos) << output;
    // The holder is fresh for each call, so a non-null pointer here would mean the failed decode
    // left pixels behind.
    EXPECT_EQ(image->getData(), nullptr);
}

// Most significant byte first, as PNG stores integers: 100000 is 0x000186A0 and becomes 00 01 86
// A0. The four bytes at offset must already exist, as nothing is appended.
void writeBigEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<unsigned char>(value >> 24);
    bytes[offset + 1] = static_cast<unsigned char>(value >> 16);
    bytes[offset + 2] = static_cast<unsigned char>(value >> 8);
    bytes[offset + 3] = static_cast<unsigned char>(value);
}

// Rewrites the IHDR size of an encoded PNG and mends the chunk's CRC, so only the size lies.
Bytes pngWithSize(Bytes png, uint32_t width, uint32_t height)
{
    // The 8-byte signature, chunk length and chunk type put the width at 16 and the height at 20.
    // The CRC at 29 covers the 4 type bytes and 13 data bytes from offset 12, so it has to be
    // computed after both sizes are written.
    writeBigEndian32(png, 16, width);
    writeBigEndian32(png, 20, height);
    writeBigEndian32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

// Row by row: a transparent pixel that still has colour, an opaque one, one of alpha 128 and one
// of alpha 4. Changing a value alters the expected pixels in several tests.
const Bytes kRgba2x2 = {200, 100, 50, 0, 10, 20, 30, 255, 255, 128, 0, 128, 1, 2, 3, 4};

} // namespace

TEST(Image, DetectsTheFormatFromTheLeadingBytes)
{
    // The two PVR versions differ in where their tag lies: at byte 44 for version 2, at the start
    // for version 3.
    Bytes pvr2(52, 0);
    std::copy_n("PVR!", 4, pvr2.begin() + 44);
    Bytes pvr3(52, 0);
    std::copy_n("PVR\x03", 4, pvr3.begin());
    // Big-endian sizes from byte 8: encoded 8 × 8, real 5 × 6. The encoded sizes are the real ones
    // rounded up to whole 4-pixel blocks.
    const Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 5, 0, 6};
    Bytes pkmTooWide = pkm;
    pkmTooWide[9] = 9; // encoded width 4 larger than the real one
    // Some rows pair a valid signature with too few bytes or an inconsistent header, so matching
    // the leading bytes alone would not pass.
    const struct
    {
        const char* name;
        Bytes bytes;
        Image::Format format;
    } cases[] = {
        {"7 bytes from FF D8", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0}, Image::Format::JPG},
        {"4 bytes from FF D8", {0xFF, 0xD8, 0xFF, 0xE0}, Image::Format::UNKNOWN},
        {"PNG", encodePng({1}, 1, 1, PngColor::Gray), Image::Format::PNG},
        {"PNG signature alone", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Image::Format::UNKNOWN},
        {"TIFF little-endian", {'I', 'I', 0x2A, 0, 8}, Image::Format::TIFF},
        {"TIFF big-endian", {'M', 'M', 0, 0x2A, 0}, Image::Format::TIFF},
        {"WebP", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0}, Image::Format::WEBP},
        {"PVR version 2", pvr2, Image::Format::PVR},
        {"PVR version 3", pvr3, Image::Format::PVR},
        {"PKM", pkm, Image::Format::ETC},
        {"PKM with a bad encoded width", pkmTooWide, Image::Format::UNKNOWN},
        {"DDS", {'D', 'D', 'S', ' '}, Image::Format::S3TC},
        {"KTX", {0xAB, 'K', 'T', 'X'}, Image::Format::ATITC},
        {"text", {'h', 'e', 'l', 'l', 'o'}, Image::Format::UNKNOWN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), int64_t(c.bytes.size())), c.format);
    }
}

TEST(Image, PngColourTypesDecodeToTheirRenderFormats)
{
    // Multiples of 85 are exactly the four levels a 2-bit sample can hold, so the 2-bit row loses
    // nothing and still ends in 255.
    const Bytes gray = {0, 85, 170, 255};
    const struct
    {
        const char* name;
        Bytes file;
        PixelFormat format;
        bool premultiplied;
        int bytesPerPixel;
        // Pixel (1, 1) after decoding. For RGBA the source is 1, 2, 3 with alpha 4, and 3 · 5 >> 8
        // is 0, so only the alpha remains. In the palette row that pixel uses entry 0, whose alpha
        // is 0.
        Bytes lastPixel;
    } cases[] = {
        {"grey", encodePng(gray, 2, 2, PngColor::Gray), PixelFormat::I8, false, 1, {255}},
        {"grey 2-bit", encodePng(gray, 2, 2, PngColor::Gray, 2), PixelFormat::I8, false, 1, {255}},
        {"grey + alpha",
         encodePng({1, 2, 3, 4, 5, 6, 7, 8}, 2, 2, PngColor::GrayAlpha),
         PixelFormat::AI88,
         false,
         2,
         {7, 8}},
        {"RGB",
         encodePng({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 2, PngColor::Rgb),
         PixelFormat::RGB888,
         false,
         3,
         {10, 11, 12}},
        {"RGB 16-bit",
         encodePng({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 2, PngColor::Rgb, 16),
         PixelFormat::RGB888,
         false,
         3,
         {10, 11, 12}},
        {"RGBA", encodePng(kRgba2x2, 2, 2, PngColor::Rgba), PixelFormat::RGBA8888, true, 4, {0, 0, 0, 4}},
        {"palette with transparency",
         encodePalettePng({0, 1, 1, 0}, 2, 2, {200, 100, 50, 10, 20, 30}, {0, 255}),
         PixelFormat::RGBA8888,
         true,
         4,
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageHolder image;
        ASSERT_TRUE(decodes(image.image, c.file));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 2);
        // Four pixels with no row padding; a padded stride would make the length larger.
        EXPECT_EQ(image->getDataLen(), 4 * c.bytesPerPixel);
        EXPECT_EQ(pixelAt(image.image, 1, 1, c.bytesPerPixel), c.lastPixel);
    }
}

TEST(Image, PngRgbaIsPremultipliedOnDecode)
{
    ImageHolder image;
    ASSERT_TRUE(decodes(image.image, encodePng(kRgba2x2, 2, 2, PngColor::Rgba)));
    // c · (a + 1) >> 8: transparent pixels lose their colour, opaque ones keep it.
    EXPECT_EQ(pixelAt(image.image, 0, 0, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(image.image, 1, 0, 4), (Bytes{10, 20, 30, 255}));
    // Worked through: 255 · 129 >> 8 = 128 and 128 · 129 >> 8 = 64, while alpha itself stays 128.
    EXPECT_EQ(pixelAt(image.image, 0, 1, 4), (Bytes{128, 64, 0, 128}));
}

TEST(Image, JpegDecodesGreyAsI8AndColourAsRgb888)
{
    Bytes rgb;
    for (int i = 0; i < 64; ++i)
        rgb.insert(rgb.end(), {200, 60, 30});
    ImageHolder colour;
    ASSERT_TRUE(decodes(colour.image, encodeJpeg(rgb, 8, 8, 3)));
    EXPECT_EQ(colour->getFileType(), Image::Format::JPG);
    EXPECT_EQ(colour->getRenderFormat(), PixelFormat::RGB888);
    EXPECT_FALSE(colour->hasPremultipliedAlpha());
    EXPECT_EQ(colour->getDataLen(), 8 * 8 * 3);
    // JPEG is lossy, so even a picture of one flat colour is compared with a tolerance.
    expectNear(pixelAt(colour.image, 5, 6, 3), {200, 60, 30}, 4);

    ImageHolder grey;
    ASSERT_TRUE(decodes(grey.image, encodeJpeg(Bytes(64, 90), 8, 8, 1)));
    EXPECT_EQ(grey->getRenderFormat(), PixelFormat::I8);
    expectNear(pixelAt(grey.image, 3, 3, 1), {90}, 2);
}

TEST(Image, TiffDecodesTopRowFirstAndPremultiplied)
{
    // Red and green on top, blue below, so a flipped picture would show blue at (0, 0). The last
    // pixel is partly transparent to show premultiplication: 200 · 128 / 255 is about 100.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 200, 100, 50, 128};
    ImageHolder image;
    ASSERT_TRUE(decodes(image.image, encodeTiff(rgba, 2, 2)));
    EXPECT_EQ(image->getFileType(), Image::Format::TIFF);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(pixelAt(image.image, 0, 0, 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image.image, 0, 1, 4), (Bytes{0, 0, 255, 255}));
    expectNear(pixelAt(image.image, 1, 1, 4), {100, 50, 25, 128}, 1);
}

TEST(Image, WebpDecodesStraightAlpha)
{
    ImageHolder image;
    ASSERT_TRUE(decodes(image.image, encodeWebp(kRgba2x2, 2, 2)));
    EXPECT_EQ(image->getFileType(), Image::Format::WEBP);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_EQ(pixelAt(image.image, 1, 0, 4), (Bytes{10, 20, 30, 255}));
    // The colour is as encoded; premultiplied it would read 128, 64, 0.
    EXPECT_EQ(pixelAt(image.image, 0, 1, 4), (Bytes{255, 128, 0, 128}));
}

TEST(Image, GzipAndCczWrappedFilesDecodeLikeThePlainFile)
{
    const Bytes png = encodePng(kRgba2x2, 2, 2, PngColor::Rgba);
    ImageHolder plain;
    ASSERT_TRUE(decodes(plain.image, png));
    for (const Bytes& wrapped : {gzipBytes(png), cczBytes(png)})
    {
        ImageHolder image;
        ASSERT_TRUE(decodes(image.image, wrapped));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        // Compares the whole pixel buffer, since the wrapper must not influence the result.
        EXPECT_EQ(Bytes(image->getData(), image->getData() + image->getDataLen()),
                  Bytes(plain->getData(), plain->getData() + plain->getDataLen()));
    }
    // A wrapper around nothing, or with bytes after its stream, is no image.
    expectRejected(gzipBytes({}), "cannot unwrap gzip");
    Bytes padded = gzipBytes(png);
    padded.push_back(0);
    expectRejected(padded, "cannot unwrap gzip");
}

TEST(Image, TruncatedFilesOfEveryFormatAreRejected)
{
    Bytes big;
    // The casts wrap modulo 256, so i = 100 gives 100 · 3 = 300, stored as 44. The varied pixels
    // keep the encoded files from shrinking to little more than headers.
    for (int i = 0; i < 32 * 32; ++i)
        big.insert(big.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), uint8_t(255 - i)});
    Bytes rgb;
    for (size_t i = 0; i < big.size(); i += 4)
        rgb.insert(rgb.end(), {big[i], big[i + 1], big[i + 2]});
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"PNG", encodePng(big, 32, 32, PngColor::Rgba)},
        {"JPEG", encodeJpeg(rgb, 32, 32, 3)},
        {"TIFF", encodeTiff(big, 32, 32)},
        {"WebP", encodeWebp(big, 32, 32)},
        {"gzip", gzipBytes(encodePng(big, 32, 32, PngColor::Rgba))},
        {"CCZ", cczBytes(encodePng(big, 32, 32, PngColor::Rgba))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Guards the cut below: a very small file could lose its headers instead of its pixel
        // data.
        ASSERT_GT(c.file.size(), 64u);
        // Cut inside the pixel data; the headers stay readable.
        expectRejected(Bytes(c.file.begin(), c.file.begin() + long(c.file.size() * 2 / 3)));
    }
}

TEST(Image, SizesLargerThanTheDataAreRefusedBeforeAllocating)
{
    const Bytes png = encodePng(kRgba2x2, 2, 2, PngColor::Rgba);
    // The three sizes fail at different points, hence the different messages. 16000 × 16000 is 256
    // million pixels and is out of range; 4000 × 4000 is accepted and fails only once the rows run
    // short.
    expectRejected(pngWithSize(png, 100000, 100000), "PNG error");
    expectRejected(pngWithSize(png, 16000, 16000), "out of range");
    expectRejected(pngWithSize(png, 4000, 4000), "PNG error"); // allowed size, data runs out

    // JPEG: the frame header's height and width.
    Bytes jpeg = encodeJpeg(Bytes(64 * 3, 128), 8, 8, 3);
    const unsigned char frameMarker[] = {0xFF, 0xC0};
    // From the marker, 2 length bytes and 1 precision byte follow, which puts the height at +5 and
    // the width at +7. The assertion below prevents writing past the end if no marker is found.
    const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(frameMarker), std::end(frameMarker));
    ASSERT_NE(sof, jpeg.end());
    const size_t at = size_t(sof - jpeg.begin());
    jpeg[at + 5] = 0xEA; // 60000 × 60000
    jpeg[at + 6] = 0x60;
    jpeg[at + 7] = 0xEA;
    jpeg[at + 8] = 0x60;
    expectRejected(jpeg, "out of range");

    // TIFF: the image width entry's value, found by its tag in the directory.
    Bytes tiff = encodeTiff(kRgba2x2, 2, 2);
    // Steps bytewise from behind the 8-byte header, as the directory's position is not read. An
    // entry is 12 bytes: tag, type, count, then the value at +8, little-endian here. The bound
    // keeps the whole entry in the buffer.
    for (size_t i = 8; i + 12 <= tiff.size(); ++i)
        if (tiff[i] == 0x00 && tiff[i + 1] == 0x01 && tiff[i + 2] == 3 && tiff[i + 3] == 0) // tag 256, SHORT
        {
            tiff[i + 8] = 0x60; // width 0xEA60 = 60000
            tiff[i + 9] = 0xEA;
            break;
        }
    expectRejected(tiff);

    // WebP lossless: 14-bit sizes after the signature byte 0x2F.
    Bytes webp = encodeWebp(kRgba2x2, 2, 2);
    // The search starts behind the 12-byte RIFF header and the 8-byte chunk header, so a 0x2F in
    // the file size cannot match.
    const auto signature = std::find(webp.begin() + 20, webp.end(), 0x2F);
    ASSERT_NE(signature, webp.end());
    const size_t bits = size_t(signature - webp.begin()) + 1;
    webp[bits] = 0xFF;
    webp[bits + 1] = 0xFF;
    webp[bits + 2] = 0xFF;
    // Two 14-bit fields take 28 bits, so only the low half of the fourth byte belongs to them and
    // the high half is kept. Sizes are stored minus one: all ones mean 16384 × 16384.
    webp[bits + 3] = (webp[bits + 3] & 0xF0) | 0x0F;
    expectRejected(webp);
}

TEST(Image, BytesThatAreNoKnownFormatNorTgaFail)
{
    // TGA has no leading signature to detect, so this input is made 19 bytes long, enough to fill
    // its 18-byte header.
    expectRejected({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', 0, 0, 0, 0, 0, 0, 0},
                   "unrecognised image data");
    expectRejected({}, "no image data");
}

TEST(Image, RawDataMustHoldEveryPixel)
{
    ImageHolder image;
    testing::internal::CaptureStdout();
    // 2 × 2 pixels of 4 bytes need 16, so 15 is one short. The same Image then loads the full
    // data, showing that a refused call leaves it usable.
    EXPECT_FALSE(image->initWithRawData(kRgba2x2.data(), int64_t(kRgba2x2.size()) - 1, 2, 2, 8));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("raw data holds 15 bytes"), std::string::npos);
    ASSERT_TRUE(image->initWithRawData(kRgba2x2.data(), int64_t(kRgba2x2.size()), 2, 2, 8, true));
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
}

TEST(Image, SavesPngByNameAndJpegOtherwise)
{
    arbor::test::TempFolder folder;
    ImageHolder image;
    ASSERT_TRUE(decodes(image.image, encodePng(kRgba2x2, 2, 2, PngColor::Rgba)));

    // The upper-case ending shows that the extension is matched without regard to case.
    const std::string pngPath = folder.path() + "SHOT.PNG";
    ASSERT_TRUE(image->saveToFile(pngPath, false));
    ImageHolder reread;
    ASSERT_TRUE(reread->initWithImageFileAsGiven(pngPath));
    EXPECT_EQ(reread->getFileType(), Image::Format::PNG);
    EXPECT_EQ(reread->getRenderFormat(), PixelFormat::RGBA8888);
    // Written un-premultiplied, read premultiplied again: the same pixels come back.
    expectNear(pixelAt(reread.image, 0, 1, 4), {128, 64, 0, 128}, 1);
    // Full alpha leaves colours unchanged both ways, so this pixel is compared exactly.
    EXPECT_EQ(pixelAt(reread.image, 1, 0, 4), (Bytes{10, 20, 30, 255}));

    const std::string jpegPath = folder.path() + "shot.jpg";
    ASSERT_TRUE(image->saveToFile(jpegPath));
    ImageHolder jpeg;
    ASSERT_TRUE(jpeg->initWithImageFileAsGiven(jpegPath));
    EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
    EXPECT_EQ(jpeg->getRenderFormat(), PixelFormat::RGB888);

    // Grey decodes to I8, which saving refuses even though the name asks for a PNG.
    ImageHolder grey;
    ASSERT_TRUE(decodes(grey.image, encodePng({1, 2, 3, 4}, 2, 2, PngColor::Gray)));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(grey->saveToFile(folder.path() + "grey.png"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("only RGBA8888 and RGB888"), std::string::npos);
}

} // namespace e2d::test
