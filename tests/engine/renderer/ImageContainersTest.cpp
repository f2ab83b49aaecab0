/*
 * Tests the decoding of PKM, DDS, KTX and PVR files into plain RGB or RGBA pixels, and their way
 * through the texture cache to GL. Fixtures build whole files in memory, so a test can pick size,
 * level count and payload, or damage single header bytes. Decoded mipmap levels are expected one
 * after another in a single buffer, with addresses pointing into it. Files that break a rule must
 * be refused with a log line that names the reason and must leave the image empty. The GL fixture
 * at the end loads files from temporary folders and reads a texel back.
 */
#include "core/Configuration.h"
#include "core/FileUtils.h"
#include "platform/FileUtilsLinux.h"
#include "renderer/GLFunctions.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/CompressedImageFixtures.h"
#include "support/GLTest.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <ETC1/etc1.h>
#include <cstring>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using PixelFormat = Texture2D::PixelFormat;

constexpr uint64_t kPvrRgba8888 = 0x0808080861626772ULL;
constexpr uint32_t kAtcRgb = 0x8C92;

Bytes bytesAt(const unsigned char* p, size_t count)
{
    return Bytes(p, p + count);
}

// width × height pixels of one colour.
Bytes solid(int width, int height, const Bytes& colour)
{
    // The length of colour sets the pixel size, so the same helper makes RGB pixels from three
    // bytes and RGBA pixels from four.
    Bytes out;
    for (int i = 0; i < width * height; ++i)
        out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

// An ATC RGB block of one 5-5-5 colour (both endpoints, index 0 everywhere).
Bytes atcSolid(uint16_t rgb555)
{
    // The last four bytes hold a 2-bit index for each of the 16 pixels. Left at 0, they give the
    // whole block the colour stored first.
    Bytes block(8, 0);
    putLittle16(block, 0, rgb555);
    putLittle16(block, 2, 0);
    return block;
}

// An 8 × 8 RGBA8888 chain whose levels are filled with the bytes 1, 2, 3, 4 for a 4 × 4 PVR
// (three levels: 4 × 4, 2 × 2, 1 × 1).
Bytes rgbaChain4x4()
{
    // Levels take width * height * 4 bytes: 64, 16 and 4, so 84 in total. Different fill bytes
    // reveal a level that starts at the wrong offset.
    Bytes data;
    data.insert(data.end(), 64, 1);
    data.insert(data.end(), 16, 2);
    data.insert(data.end(), 4, 3);
    return data;
}

} // namespace

TEST(ImageContainers, PkmEncodedSizeMayRoundUpByLessThanFour)
{
    // A 5 x 5 image needs 2 x 2 blocks, so its encoded size is 8 x 8. That is 3 more than the real
    // size, the largest difference allowed.
    const Bytes blocks = encodeEtc1(solid(5, 5, {10, 200, 30}), 5, 5);
    ImageHolder valid;
    EXPECT_TRUE(decodes(valid.image, makePkm(5, 5, 8, 8, blocks)));
    EXPECT_EQ(valid->getFileType(), Image::Format::ETC);
    EXPECT_EQ(valid->getRenderFormat(), PixelFormat::RGB888);
    EXPECT_TRUE(valid->hasPremultipliedAlpha());

    ImageHolder invalid;
    testing::internal::CaptureStdout();
    // Here the encoded width is 8 for a width of 4. The difference of 4 would mean a whole unused
    // block, and the file is then not even recognised as PKM.
    EXPECT_FALSE(decodes(invalid.image, makePkm(4, 4, 8, 4, blocks)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("unrecognised image data"), std::string::npos);
}

TEST(ImageContainers, Etc1WritesOnlyThePixelsInsideTheImage)
{
    Bytes rgb(6 * 6 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);
    const Bytes blocks = encodeEtc1(rgb, 6, 6);
    ASSERT_EQ(blocks.size(), 4u * 8);
    ImageHolder image;
    ASSERT_TRUE(decodes(image.image, makePkm(6, 6, 8, 8, blocks)));
    ASSERT_EQ(image->getDataLen(), 6 * 6 * 3);
    // Reference picture, decoded at the full block size of 8 x 8. Its rows are 24 bytes long and
    // those of the 6-wide image 18, so the comparison goes row by row over the first 18 bytes. A
    // decoder that wrote whole 4-pixel blocks would spill into the next row.
    Bytes whole(8 * 8 * 3);
    ASSERT_EQ(etc1_decode_image(blocks.data(), whole.data(), 8, 8, 3, 8 * 3), 0);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(bytesAt(image->getData() + y * 18, 18), bytesAt(whole.data() + y * 24, 18)) << "row " << y;
}

TEST(ImageContainers, DdsDecodesEdgeBlocksAndSmallLevels)
{
    // Left half red, right half blue: the edge column of a 6-wide image lies in the second block.
    Bytes rgba;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            rgba.insert(rgba.end(), {x < 4 ? uint8_t(255) : uint8_t(0), 0, x < 4 ? uint8_t(0) : uint8_t(255), 255});
    ImageHolder wide;
    ASSERT_TRUE(decodes(wide.image, makeDds(6, 6, 1, "DXT1", encodeDxt(rgba, 6, 6, 1))));
    EXPECT_EQ(wide->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(wide->getDataLen(), 6 * 6 * 4);
    // Pixel (5, 5) lies in the last block, which is only partly covered by the image; pixel (3, 5)
    // is the last red one before the block border at x = 4.
    EXPECT_EQ(bytesAt(wide->getData() + (5 * 6 + 5) * 4, 4), Bytes({0, 0, 255, 255}));
    EXPECT_EQ(bytesAt(wide->getData() + (5 * 6 + 3) * 4, 4), Bytes({255, 0, 0, 255}));

    ImageHolder small;
    // The file declares 0 levels and still has to give one image. The block holds 4 x 4 pixels, of
    // which just the 2 x 2 inside the image, 16 bytes, are wanted.
    ASSERT_TRUE(decodes(small.image, makeDds(2, 2, 0, "DXT5", encodeDxt(solid(2, 2, {0, 255, 0, 255}), 2, 2, 5))));
    EXPECT_EQ(bytesAt(small->getData(), 16), solid(2, 2, {0, 255, 0, 255}));
}

TEST(ImageContainers, DdsAndKtxChainsKeepTheirLevels)
{
    const Bytes colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Bytes dxt;
    // Sizes go 8, 4, 2, 1 and take 4, 1, 1 and 1 blocks, since a level smaller than 4 x 4 still
    // fills a block. At 8 bytes per DXT1 block that makes 56 bytes.
    for (int level = 0, size = 8; level < 4; ++level, size /= 2)
    {
        const Bytes blocks = encodeDxt(solid(size, size, colours[level]), size, size, 1);
        dxt.insert(dxt.end(), blocks.begin(), blocks.end());
    }
    // The same red, green, blue and white as in colours, as 5-bit channels with red on top, so
    // both containers can be checked against one table.
    const uint16_t atc555[4] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    std::vector<Bytes> atcLevels;
    for (int level = 0, size = 8; level < 4; ++level, size /= 2)
    {
        Bytes blocks;
        for (int i = 0; i < ((size + 3) / 4) * ((size + 3) / 4); ++i)
        {
            const Bytes block = atcSolid(atc555[level]);
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
        atcLevels.push_back(blocks);
    }
    struct Case
    {
        const char* name;
        Bytes file;
        Image::Format format;
    };
    // The 20 key-value bytes in the KTX file lie between header and levels; if they were not
    // skipped, the first level would be decoded from them.
    const Case cases[] = {
        {"DDS", makeDds(8, 8, 4, "DXT1", dxt), Image::Format::S3TC},
        {"KTX with key-value data", makeKtx(kAtcRgb, 8, 8, Bytes(20, 'k'), atcLevels), Image::Format::ATITC},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageHolder image;
        ASSERT_TRUE(decodes(image.image, c.file));
        EXPECT_EQ(image->getFileType(), c.format);
        EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
        EXPECT_EQ(image->getWidth(), 8);
        ASSERT_EQ(image->getNumberOfMipmaps(), 4);
        // Decoded levels are RGBA: 8 * 8 * 4 = 256 bytes, then 64, 16 and 4. The offsets are the
        // running sums 0, 256, 320 and 336.
        const int offsets[4] = {0, 256, 320, 336};
        const int lengths[4] = {256, 64, 16, 4};
        for (int level = 0; level < 4; ++level)
        {
            SCOPED_TRACE(level);
            EXPECT_EQ(image->getMipmaps()[level].address, image->getData() + offsets[level]);
            EXPECT_EQ(image->getMipmaps()[level].len, lengths[level]);
            // Looks at a level's last pixel, which is wrong if the level is cut short or the next
            // one overlaps it.
            const unsigned char* last = image->getMipmaps()[level].address + lengths[level] - 4;
            EXPECT_EQ(bytesAt(last, 4), colours[level]);
        }
    }
}

TEST(ImageContainers, PvrChainsKeepExactUncompressedLevels)
{
    ImageHolder v2;
    // makePvrV2 is given no level count, so the decoder works the levels out from the amount of
    // data: 84 bytes make 64 + 16 + 4, which is three levels.
    ASSERT_TRUE(decodes(v2.image, makePvrV2(0x12, 4, 4, rgbaChain4x4())));
    EXPECT_EQ(v2->getFileType(), Image::Format::PVR);
    EXPECT_EQ(v2->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_FALSE(v2->hasPremultipliedAlpha()) << "the version-2 flag";
    ASSERT_EQ(v2->getNumberOfMipmaps(), 3);
    EXPECT_EQ(v2->getMipmaps()[1].address, v2->getData() + 64);
    EXPECT_EQ(v2->getMipmaps()[2].address[0], 3);
    EXPECT_EQ(v2->getMipmaps()[2].len, 4);

    // 4 × 2, 2 × 1, 1 × 1: small levels of a non-square image are not padded to two blocks.
    Bytes wide;
    wide.insert(wide.end(), 32, 1);
    wide.insert(wide.end(), 8, 2);
    wide.insert(wide.end(), 4, 3);
    Image::setPVRImagesHavePremultipliedAlpha(true);
    ImageHolder nonSquare;
    const bool decoded = decodes(nonSquare.image, makePvrV2(0x12, 4, 2, wide));
    // The setting is static and would affect other tests. It is put back before the ASSERT, since
    // a failing ASSERT leaves the function at once.
    Image::setPVRImagesHavePremultipliedAlpha(false);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(nonSquare->hasPremultipliedAlpha());
    ASSERT_EQ(nonSquare->getNumberOfMipmaps(), 3);
    // The third level starts behind the first two, at 32 + 8 = 40.
    EXPECT_EQ(nonSquare->getMipmaps()[2].address, nonSquare->getData() + 40);

    ImageHolder v3;
    // The global setting is off again by now, so the premultiplied state has to come from the
    // file's own header. A first pixel byte of 1, not 'm', shows that the 12 metadata bytes were
    // skipped.
    ASSERT_TRUE(decodes(v3.image, makePvrV3(kPvrRgba8888, 4, 4, 3, 2, Bytes(12, 'm'), rgbaChain4x4())));
    EXPECT_TRUE(v3->hasPremultipliedAlpha());
    ASSERT_EQ(v3->getNumberOfMipmaps(), 3);
    EXPECT_EQ(v3->getMipmaps()[0].address[0], 1);
    EXPECT_EQ(v3->getMipmaps()[1].address[0], 2);
    EXPECT_EQ(v3->getMipmaps()[2].address[0], 3);
}

TEST(ImageContainers, PvrCompressedLevelsAreDecodedInSoftware)
{
    Bytes rgb(8 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 5);
    Bytes blocks = encodeEtc1(rgb, 8, 8);
    const Bytes small = encodeEtc1(solid(4, 4, {9, 99, 199}), 4, 4);
    blocks.insert(blocks.end(), small.begin(), small.end());
    ImageHolder etc;
    ASSERT_TRUE(decodes(etc.image, makePvrV3(6, 8, 8, 2, 0, {}, blocks)));
    EXPECT_EQ(etc->getRenderFormat(), PixelFormat::RGB888);
    ASSERT_EQ(etc->getNumberOfMipmaps(), 2);
    // getDataLen gives the first level alone, 192 bytes, although two levels were decoded.
    EXPECT_EQ(etc->getDataLen(), 8 * 8 * 3);
    EXPECT_EQ(etc->getMipmaps()[1].len, 4 * 4 * 3);
    Bytes expected(8 * 8 * 3);
    // ETC1 loses detail, so the result is compared with the reference decoder's output and not
    // with the original pixels. Only the first 32 bytes of blocks belong to the 8 x 8 level.
    ASSERT_EQ(etc1_decode_image(blocks.data(), expected.data(), 8, 8, 3, 24), 0);
    EXPECT_EQ(bytesAt(etc->getData(), expected.size()), expected);

    // Four-bit PVRTC, opaque red words with modulation 0: 8 × 8 and a 4 × 4 level padded to 2 × 2 words.
    Bytes words;
    // A word covers 4 x 4 pixels, so the 8 x 8 level takes four. The 4 x 4 level would need one
    // but is stored with the minimum of 2 x 2, so it takes four more.
    for (int i = 0; i < 8; ++i)
    {
        Bytes word(8, 0);
        putLittle32(word, 4, 0x801FFC00u);
        words.insert(words.end(), word.begin(), word.end());
    }
    ImageHolder pvrtc;
    ASSERT_TRUE(decodes(pvrtc.image, makePvrV2(0x19, 8, 8, words)));
    EXPECT_EQ(pvrtc->getRenderFormat(), PixelFormat::RGBA8888);
    ASSERT_EQ(pvrtc->getNumberOfMipmaps(), 2);
    EXPECT_EQ(pvrtc->getMipmaps()[1].len, 4 * 4 * 4);
    EXPECT_EQ(bytesAt(pvrtc->getData() + 63 * 4, 4), Bytes({255, 0, 0, 255}));
}

TEST(ImageContainers, BadHeadersAndLevelsAreRefused)
{
    // A fresh configuration knows no GPU: non-power-of-two PVR version-2 sizes are refused.
    Configuration::destroyInstance();
    const Bytes etc4x4 = encodeEtc1(solid(4, 4, {1, 2, 3}), 4, 4);
    const Bytes dxt8x8 = encodeDxt(solid(8, 8, {1, 2, 3, 255}), 8, 8, 1);
    Bytes ddsHeader = makeDds(4, 4, 1, "DXT1", {});
    // A file with no data is just its header, so removing a byte leaves it one short of the
    // required size. The KTX and PVR headers below are shortened in the same way.
    ddsHeader.pop_back();
    Bytes ktxHeader = makeKtx(kAtcRgb, 4, 4, {}, {});
    ktxHeader.pop_back();
    Bytes pvrHeader = makePvrV2(0x12, 1, 1, {});
    pvrHeader.pop_back();
    Bytes ktxBigEndian = makeKtx(kAtcRgb, 4, 4, {}, {atcSolid(0)});
    // Byte 12 starts the endianness mark; this is its value with the bytes in reverse order.
    putLittle32(ktxBigEndian, 12, 0x01020304);
    Bytes ktxHugeKeyValue = makeKtx(kAtcRgb, 4, 4, {}, {atcSolid(0)});
    // Added to the 64-byte header in 32 bits, this length would wrap round to 48 and seem to fit,
    // so the sizes have to be summed in a wider type.
    putLittle32(ktxHugeKeyValue, 60, 0xFFFFFFF0u);
    Bytes pvr3Metadata = makePvrV3(kPvrRgba8888, 1, 1, 1, 0, {}, Bytes(4, 0));
    putLittle32(pvr3Metadata, 48, 0xFFFFFFFFu);
    Bytes pkmShort = makePkm(4, 4, 4, 4, etc4x4);
    pkmShort.pop_back();
    std::vector<Bytes> ktx40(40, atcSolid(0));

    struct Case
    {
        const char* name;
        Bytes file;
        const char* logged;
    };
    // The logged text ties a case to the check that must catch it, so a file refused for another
    // reason still fails the test. Some cases miss the needed size narrowly: PVRTC at 8 x 8 needs
    // 32 bytes and gets 31, and the 4 x 4 PVR v2 file has 70 bytes, which leaves 6 for a second
    // level of 16. A 1 x 1 RGBA level takes 4 bytes, so 160 bytes pass for 40 levels.
    const Case cases[] = {
        {"DDS header a byte short", ddsHeader, "DDS header needs 128 bytes"},
        {"KTX header a byte short", ktxHeader, "KTX header needs 64 bytes"},
        {"PVR header a byte short", pvrHeader, "unrecognised image data"},
        {"PKM data a byte short", pkmShort, "PKM data holds 7 bytes"},
        {"DDS levels past the end", makeDds(8, 8, 4, "DXT1", dxt8x8), "DDS levels need"},
        {"KTX level past the end", makeKtx(kAtcRgb, 8, 4, {}, {atcSolid(0)}), "KTX key-value data and levels need"},
        {"KTX key-value bytes past the end", ktxHugeKeyValue, "KTX key-value data and levels need"},
        {"KTX big-endian", ktxBigEndian, "not little-endian"},
        {"PVR v2 level cut short", makePvrV2(0x12, 4, 4, Bytes(70, 0)), "is cut short"},
        {"PVR v3 levels past the end", makePvrV3(kPvrRgba8888, 4, 4, 2, 0, {}, Bytes(64, 0)), "PVR levels need"},
        {"PVR v3 metadata past the end", pvr3Metadata, "metadata of 4294967295 bytes"},
        {"PVRTC level cut short", makePvrV2(0x19, 8, 8, Bytes(31, 0)), "is cut short"},
        {"DDS 40 levels", makeDds(8, 8, 40, "DXT1", dxt8x8), "40 mipmap levels"},
        {"KTX 40 levels", makeKtx(kAtcRgb, 4, 4, {}, ktx40), "40 mipmap levels"},
        {"PVR v3 40 levels", makePvrV3(kPvrRgba8888, 1, 1, 40, 0, {}, Bytes(160, 0)), "40 mipmap levels"},
        {"PVR v2 40 levels of data", makePvrV2(0x12, 1, 1, Bytes(160, 0)), "more than 16 mipmap levels"},
        {"DDS zero width", makeDds(0, 4, 1, "DXT1", Bytes(8, 0)), "DDS size 0 x 4 is out of range"},
        {"KTX oversize", makeKtx(kAtcRgb, 70000, 4, {}, {atcSolid(0)}), "KTX size 70000 x 4 is out of range"},
        {"PVR v2 oversize", makePvrV2(0x12, 1 << 20, 1 << 20, Bytes(64, 0)), "PVR size 1048576 x 1048576"},
        {"PVR v3 zero height", makePvrV3(kPvrRgba8888, 4, 0, 1, 0, {}, Bytes(64, 0)), "PVR size 4 x 0"},
        {"PKM zero size", makePkm(0, 0, 0, 0, {}), "PKM size 0 x 0 is out of range"},
        {"DDS unknown code", makeDds(4, 4, 1, "DXT2", Bytes(16, 0)), "four-character code"},
        {"KTX unknown internal format", makeKtx(0x1234, 4, 4, {}, {Bytes(16, 0)}), "0x1234 is not an ATC format"},
        {"PVR v2 unknown pixel type", makePvrV2(0x14, 4, 4, Bytes(64, 0)), "pixel type 0x14"},
        {"PVR v3 DXT1", makePvrV3(7, 4, 4, 1, 0, {}, Bytes(64, 0)), "pixel format 0x7 is not supported"},
        {"PVR v2 not a power of two", makePvrV2(0x12, 3, 4, Bytes(48, 0)), "not a power of two"},
        {"PVRTC not a power of two", makePvrV3(2, 12, 8, 1, 0, {}, Bytes(96, 0)), "cannot be decoded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageHolder image;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(decodes(image.image, c.file));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.logged), std::string::npos) << output;
        // A refused file must not leave half-decoded pixels or levels behind.
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_EQ(image->getNumberOfMipmaps(), 0);
    }
    // Dropped again so that tests that follow start with a fresh configuration.
    Configuration::destroyInstance();
}

// One file of each container through the texture cache: each uploads and shows its colour.
class ImageContainersGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // An ASSERT that fails in the base SetUp does not stop this one, so without the check the
        // code below would run with no working context.
        if (HasFatalFailure())
            return;
        FileUtils::destroyInstance();
        auto* files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
        ASSERT_NE(files, nullptr);
        // Both paths point into temporary folders, so the tests read the files they wrote
        // themselves. The FileUtils instance was recreated just above so that no earlier paths
        // remain.
        files->setResourceRoot(resources_.path());
        files->setWritablePath(writable_.path());
        cache_ = new TextureCache();
    }

    void TearDown() override
    {
        // cache_ is still null if SetUp returned early. The cache has to go before the base
        // TearDown, because its textures need the GL context.
        if (cache_)
        {
            cache_->waitForQuit();
            cache_->release();
        }
        FileUtils::destroyInstance();
        GLTest::TearDown();
    }

    // The RGBA bytes of the texture's first texel, read through a framebuffer.
    Bytes firstTexel(const Texture2D* texture)
    {
        // OpenGL ES cannot read a texture directly, so it is attached to a temporary framebuffer
        // and read from there.
        GLuint framebuffer = 0;
        gl::GenFramebuffers(1, &framebuffer);
        gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
        EXPECT_EQ(gl::CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        Bytes pixel(4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        // Goes back to the framebuffer the test context draws into, which need not be 0, before
        // the temporary one is deleted.
        gl::BindFramebuffer(GL_FRAMEBUFFER, context()->getFramebuffer());
        gl::DeleteFramebuffers(1, &framebuffer);
        return pixel;
    }

    arbor::test::TempFolder resources_;
    arbor::test::TempFolder writable_;
    TextureCache* cache_ = nullptr;
};

TEST_F(ImageContainersGLTest, EachContainerLoadsThroughTheCacheAndDraws)
{
    std::vector<Bytes> atcLevels = {atcSolid(0x03E0)};
    Bytes pvrData = solid(4, 4, {0, 0, 255, 255});
    Bytes tgaPixels = solid(2, 2, {0, 255, 255}); // B, G, R: yellow
    struct Case
    {
        const char* file;
        Bytes bytes;
        Bytes texel;
    };
    const Case cases[] = {
        {"red.pkm", makePkm(4, 4, 4, 4, encodeEtc1(solid(4, 4, {255, 0, 0}), 4, 4)), {255, 0, 0, 255}},
        {"white.dds",
         makeDds(4, 4, 1, "DXT1", encodeDxt(solid(4, 4, {255, 255, 255, 255}), 4, 4, 1)),
         {255, 255, 255, 255}},
        {"green.ktx", makeKtx(kAtcRgb, 4, 4, Bytes(8, 0), atcLevels), {0, 255, 0, 255}},
        {"blue.pvr", makePvrV2(0x12, 4, 4, pvrData), {0, 0, 255, 255}},
        {"yellow.tga", makeTga(2, 2, 2, 24, 0, {}, tgaPixels), {255, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Written below the temporary resource root and loaded by the relative path, so the file
        // is found and read the same way as a game resource.
        resources_.write(std::string("images/") + c.file, std::string(c.bytes.begin(), c.bytes.end()));
        Texture2D* texture = cache_->addImage(std::string("images/") + c.file);
        ASSERT_NE(texture, nullptr);
        const Bytes texel = firstTexel(texture);
        // ETC1 and DXT1 keep colours with fewer bits, so a channel may be off by up to 8. Alpha is
        // checked too and has to be opaque even for files without an alpha channel, such as the
        // PKM and the 24-bit TGA.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(texel[size_t(i)]), int(c.texel[size_t(i)]), 8) << "channel " << i;
    }
}

} // namespace e2d::test
