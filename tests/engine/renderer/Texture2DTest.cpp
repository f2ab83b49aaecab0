/*
 * Checks Texture2D: pixel conversion in memory, uploads from raw data, images, mipmap levels and
 * text, refused input, and the cap insets stored per sprite frame. Conversion is tested through a
 * static function and needs no GL. The upload tests put a texture in a holder that releases it,
 * initialise it, and then query its properties or read level 0 back through a framebuffer. The
 * default pixel format and the director's scale factor are global and influence later textures, so
 * the fixture resets both after each test.
 */
#include "renderer/Texture2D.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GPUInfo.h"
#include "renderer/Image.h"
#include "text/FontDefinition.h"
#include "support/GLTest.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using PixelFormat = Texture2D::PixelFormat;

// Copies the outcome of convertPixels into a vector. The function hands back either a newly
// allocated buffer, which the caller has to free, or the input pointer itself when nothing was
// converted, so the buffer is freed only if the two pointers differ.
Bytes convert(const Bytes& in, PixelFormat from, PixelFormat to, PixelFormat* result = nullptr)
{
    unsigned char* out = nullptr;
    int64_t length = 0;
    const PixelFormat format = Texture2D::convertPixels(in.data(), int64_t(in.size()), from, to, &out, &length);
    if (result)
        *result = format;
    Bytes bytes(out, out + length);
    if (out != in.data())
        std::free(out);
    return bytes;
}

// Gives a 16-bit texel as bytes with the low one first, as it lies in memory on a little-endian
// machine: 0xF80F becomes {0x0F, 0xF8}.
Bytes word(unsigned value)
{
    return {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
}

// Textures made and released within one test.
struct TextureHolder
{
    // Owns the reference that comes with new. The destructor gives it up at the end of the scope,
    // also when a failed ASSERT leaves the test early.
    Texture2D* texture = new Texture2D();
    ~TextureHolder() { texture->release(); }
    Texture2D* operator->() const { return texture; }
};

class Texture2DTest : public GLTest
{
protected:
    void TearDown() override
    {
        Texture2D::setDefaultPixelFormat(PixelFormat::AUTO);
        Director::getInstance()->setContentScaleFactor(1.0f);
        GLTest::TearDown();
    }

    // Level 0 of the texture as RGBA bytes, read through a framebuffer it is attached to.
    Bytes readTexture(const Texture2D* texture)
    {
        GLuint framebuffer = 0;
        gl::GenFramebuffers(1, &framebuffer);
        gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
        EXPECT_EQ(gl::CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        Bytes pixels(size_t(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, texture->getPixelsWide(), texture->getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE,
                       pixels.data());
        // Binds the context's own framebuffer again, not 0, so that whatever follows works on the
        // fixture's target.
        gl::BindFramebuffer(GL_FRAMEBUFFER, context()->getFramebuffer());
        gl::DeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    // Asks GL instead of the texture: the alignment set for the latest upload stays in force, so
    // it can still be read afterwards.
    static GLint unpackAlignment()
    {
        GLint alignment = 0;
        gl::GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        return alignment;
    }
};

// The index counts pixels, not bytes, and the expected value needs four channels. The default
// tolerance of 1 allows for rounding when GL expands narrow channels to eight bits.
void expectPixelNear(const Bytes& pixels, size_t index, const Bytes& expected, int tolerance = 1)
{
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(int(pixels[index * 4 + c]), int(expected[c]), tolerance) << "pixel " << index << " channel " << c;
}

// Records the filter parameters set through the GL table.
std::vector<std::pair<GLenum, GLint>> gTexParameters;
// Has the signature of the GL function so that it can take its place in the table. A plain
// function cannot capture anything, which is why the list is global. It does not pass the call on,
// so GL keeps its old parameters.
void GL_APIENTRY recordTexParameteri(GLenum, GLenum name, GLint value)
{
    gTexParameters.emplace_back(name, value);
}

} // namespace

TEST(Texture2DConversion, ConvertsByThePairTable)
{
    const Bytes rgba = {255, 128, 0, 255};
    const Bytes rgb = {255, 128, 0};
    const Bytes grey = {200};
    const Bytes greyAlpha = {200, 100};
    // The weighted grey of (255, 128, 0) in thousandths. The blue term is zero and left out, and
    // adding 500 rounds to the nearest value: 76245 + 75136 + 500 = 151881, which gives 151.
    const unsigned intensity = (299 * 255 + 587 * 128 + 500) / 1000; // 151
    // Narrow formats keep the high bits of a channel: 128 becomes 8 in four bits, 16 in five and
    // 32 in six, and 200 becomes 12, 25 and 50. A single alpha bit is 1 for 255 and 0 for 100.
    // Sources without alpha count as opaque. In the last case seven bytes hold one whole RGBA
    // pixel, so only its alpha, 4, comes out.
    const struct
    {
        const char* name;
        Bytes in;
        PixelFormat from;
        PixelFormat to;
        Bytes out;
    } cases[] = {
        {"RGBA8888 to RGBA4444", rgba, PixelFormat::RGBA8888, PixelFormat::RGBA4444, word(0xF80F)},
        {"RGBA8888 to RGB565", rgba, PixelFormat::RGBA8888, PixelFormat::RGB565, word((31u << 11) | (32u << 5))},
        {"RGBA8888 to RGB5A1", rgba, PixelFormat::RGBA8888, PixelFormat::RGB5A1, word((31u << 11) | (16u << 6) | 1)},
        {"RGBA8888 to RGB888", rgba, PixelFormat::RGBA8888, PixelFormat::RGB888, rgb},
        {"RGBA8888 to A8", {1, 2, 3, 77}, PixelFormat::RGBA8888, PixelFormat::A8, {77}},
        {"RGBA8888 to I8", rgba, PixelFormat::RGBA8888, PixelFormat::I8, {static_cast<unsigned char>(intensity)}},
        {"RGBA8888 to AI88",
         {255, 128, 0, 9},
         PixelFormat::RGBA8888,
         PixelFormat::AI88,
         {static_cast<unsigned char>(intensity), 9}},
        {"RGB888 to RGBA8888", rgb, PixelFormat::RGB888, PixelFormat::RGBA8888, rgba},
        {"RGB888 to RGBA4444", rgb, PixelFormat::RGB888, PixelFormat::RGBA4444, word(0xF80F)},
        {"RGB888 to RGB5A1", rgb, PixelFormat::RGB888, PixelFormat::RGB5A1, word((31u << 11) | (16u << 6) | 1)},
        {"RGB888 to AI88", rgb, PixelFormat::RGB888, PixelFormat::AI88, {static_cast<unsigned char>(intensity), 255}},
        {"I8 to RGBA8888", grey, PixelFormat::I8, PixelFormat::RGBA8888, {200, 200, 200, 255}},
        {"I8 to RGB565", grey, PixelFormat::I8, PixelFormat::RGB565, word((25u << 11) | (50u << 5) | 25u)},
        {"I8 to RGBA4444", grey, PixelFormat::I8, PixelFormat::RGBA4444, word(0xCCCF)},
        {"I8 to RGB5A1", grey, PixelFormat::I8, PixelFormat::RGB5A1, word((25u << 11) | (25u << 6) | (25u << 1) | 1)},
        {"I8 to AI88", grey, PixelFormat::I8, PixelFormat::AI88, {200, 255}},
        {"AI88 to RGBA8888", greyAlpha, PixelFormat::AI88, PixelFormat::RGBA8888, {200, 200, 200, 100}},
        {"AI88 to A8", greyAlpha, PixelFormat::AI88, PixelFormat::A8, {100}},
        {"AI88 to I8", greyAlpha, PixelFormat::AI88, PixelFormat::I8, {200}},
        {"AI88 to RGBA4444", greyAlpha, PixelFormat::AI88, PixelFormat::RGBA4444, word(0xCCC6)},
        {"AI88 to RGB5A1", greyAlpha, PixelFormat::AI88, PixelFormat::RGB5A1,
         word((25u << 11) | (25u << 6) | (25u << 1))},
        {"a partial last pixel is dropped", {1, 2, 3, 4, 5, 6, 7}, PixelFormat::RGBA8888, PixelFormat::A8, {4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PixelFormat result = PixelFormat::NONE;
        EXPECT_EQ(convert(c.in, c.from, c.to, &result), c.out);
        EXPECT_EQ(result, c.to);
    }
}

TEST(Texture2DConversion, UnlistedPairsAndAutoLeaveTheDataAlone)
{
    const Bytes rgb565 = word(0x1234);
    unsigned char* out = nullptr;
    int64_t length = 0;
    // There is no conversion from RGB565, so the source format is returned and the output is the
    // input pointer itself. Callers therefore have to go by the returned format, not the one they
    // asked for, and must not free the result.
    EXPECT_EQ(Texture2D::convertPixels(rgb565.data(), 2, PixelFormat::RGB565, PixelFormat::RGBA8888, &out, &length),
              PixelFormat::RGB565);
    EXPECT_EQ(out, rgb565.data());
    EXPECT_EQ(length, 2);
    const Bytes rgba = {1, 2, 3, 4};
    // AUTO as the target means keeping the format of the source.
    EXPECT_EQ(Texture2D::convertPixels(rgba.data(), 4, PixelFormat::RGBA8888, PixelFormat::AUTO, &out, &length),
              PixelFormat::RGBA8888);
    EXPECT_EQ(out, rgba.data());
    // A source that can be converted to other formats may still lack one particular target, as
    // RGB888 does with A8.
    EXPECT_EQ(Texture2D::convertPixels(rgb565.data(), 2, PixelFormat::RGB888, PixelFormat::A8, &out, &length),
              PixelFormat::RGB888);
}

TEST_F(Texture2DTest, ImageUploadsInTheDefaultFormat)
{
    const Bytes rgba = {255, 128, 0, 255, 0, 0, 255, 255};
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), 8, 2, 1, 8));

    TextureHolder straight;
    ASSERT_TRUE(straight->initWithImage(image));
    EXPECT_EQ(straight->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(straight->getBitsPerPixel(), 32u);
    EXPECT_EQ(unpackAlignment(), 8); // row of 8 bytes
    EXPECT_EQ(readTexture(straight.texture), rgba);
    EXPECT_NE(straight->getGLProgram(), nullptr);
    EXPECT_EQ(straight->getMaxS(), 1.0f);

    // The default is looked up when a texture is initialised, so the same image now gives a 16-bit
    // texture.
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA4444);
    TextureHolder sixteen;
    ASSERT_TRUE(sixteen->initWithImage(image));
    EXPECT_EQ(sixteen->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(sixteen->getBitsPerPixel(), 16u);
    // 0xF80F: nibbles 15, 8, 0, 15 read back as 255, 136, 0, 255.
    expectPixelNear(readTexture(sixteen.texture), 0, {255, 136, 0, 255});
    image->release();
}

TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowSize)
{
    // The alignment is the largest of 8, 4, 2 and 1 that divides the row size in bytes. A larger
    // one would make GL expect padding between rows that the data does not have.
    const struct
    {
        PixelFormat format;
        int width;
        GLint alignment;
    } cases[] = {
        {PixelFormat::RGB888, 3, 1},   // 9 bytes
        {PixelFormat::RGBA8888, 2, 8}, // 8 bytes
        {PixelFormat::RGBA8888, 1, 4}, // 4 bytes
        {PixelFormat::RGB565, 1, 2},   // 2 bytes
    };
    // More than any case needs, the largest being two rows of 9 bytes: surplus data is accepted,
    // whereas too little is refused.
    const Bytes data(64, 0x80);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        TextureHolder texture;
        ASSERT_TRUE(
            texture->initWithData(data.data(), int64_t(data.size()), c.format, c.width, 2, Size(float(c.width), 2)));
        EXPECT_EQ(unpackAlignment(), c.alignment);
    }
}

TEST_F(Texture2DTest, RgbAndSixteenBitTexturesReadBackTheirColours)
{
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    TextureHolder texture;
    ASSERT_TRUE(texture->initWithData(rgb.data(), 9, PixelFormat::RGB888, 3, 1, Size(3, 1)));
    const Bytes pixels = readTexture(texture.texture);
    expectPixelNear(pixels, 0, {255, 0, 0, 255});
    expectPixelNear(pixels, 2, {0, 0, 255, 255});

    const Bytes rgb565 = word(0x07E0); // pure green
    TextureHolder green;
    ASSERT_TRUE(green->initWithData(rgb565.data(), 2, PixelFormat::RGB565, 1, 1, Size(1, 1)));
    expectPixelNear(readTexture(green.texture), 0, {0, 255, 0, 255});
}

TEST_F(Texture2DTest, FailuresReturnFalseWithALogLine)
{
    const Bytes data(16, 0);
    TextureHolder texture;
    testing::internal::CaptureStdout();
    // A 2 x 2 texture with four bytes per pixel needs 16 bytes, so this is one short.
    EXPECT_FALSE(texture->initWithData(data.data(), 15, PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    // The size is sufficient here; it is the format that this function cannot upload.
    EXPECT_FALSE(texture->initWithData(data.data(), 16, PixelFormat::ETC, 2, 2, Size(2, 2)));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("level 0 holds 15 bytes, 16 needed"), std::string::npos) << output;
    EXPECT_NE(output.find("cannot be uploaded"), std::string::npos) << output;
    // The refused calls must not leave a GL texture behind, and without one an update has to fail
    // as well.
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_FALSE(texture->updateWithData(data.data(), 0, 0, 1, 1));
}

TEST_F(Texture2DTest, ImagesLargerThanTheMaximumTextureSizeAreRefused)
{
    // Pretends that the GPU takes no more than 4 pixels a side, so that tiny images reach the
    // limit. Configuration is shared, so the real values are read again at the end.
    GPUInfo info = readCurrentGPUInfo();
    info.maxTextureSize = 4;
    Configuration::getInstance()->gatherGPUInfo(info);
    const Bytes rgba(5 * 4 * 4, 255);
    // Exceeds the limit once in width and once in height, so both have to be checked. Either size
    // needs the same 80 bytes.
    for (const auto& size : {std::pair{5, 4}, std::pair{4, 5}})
    {
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(rgba.data(), int64_t(rgba.size()), size.first, size.second, 8));
        TextureHolder texture;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(texture->initWithImage(image));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("bigger than the maximum texture size 4"),
                  std::string::npos);
        image->release();
    }
    Configuration::getInstance()->gatherGPUInfo();
}

TEST_F(Texture2DTest, MipmapLevelsAndFilteringModes)
{
    const Bytes level0(4 * 4 * 4, 200);
    const Bytes level1(2 * 2 * 4, 100);
    const Bytes level2(4, 50);
    // Each level halves the sides of the one before, 4 x 4, 2 x 2 and 1 x 1, which makes 64, 16
    // and 4 bytes.
    const Texture2D::MipmapInfo levels[] = {
        {level0.data(), int(level0.size())}, {level1.data(), int(level1.size())}, {level2.data(), 4}};
    TextureHolder texture;
    ASSERT_TRUE(texture->initWithLevels(levels, 3, PixelFormat::RGBA8888, 4, 4));
    EXPECT_TRUE(texture->hasMipmaps());

    GLFunctions& functions = glFunctions();
    // The real function is kept and put back before the results are compared, because the table is
    // shared by all code that calls GL.
    const auto original = functions.TexParameteri;
    functions.TexParameteri = recordTexParameteri;
    gTexParameters.clear();
    texture->setAliasedFiltering();
    texture->setAliasedFiltering(); // already aliased: nothing to do
    texture->setAntialiasedFiltering();
    functions.TexParameteri = original;
    // Each change of mode sets two parameters, and the repeated aliased call adds none, so there
    // are four entries and not six. The minifying filter names a mipmap mode because the texture
    // has levels; magnifying has no such modes.
    const std::vector<std::pair<GLenum, GLint>> expected = {
        {GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST},
        {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST},
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
    };
    EXPECT_EQ(gTexParameters, expected);
}

TEST_F(Texture2DTest, UpdateReplacesARectangle)
{
    const Bytes white(4 * 4 * 4, 255);
    TextureHolder texture;
    ASSERT_TRUE(texture->initWithData(white.data(), int64_t(white.size()), PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    const Bytes red = {255, 0, 0, 255};
    ASSERT_TRUE(texture->updateWithData(red.data(), 2, 1, 1, 1));
    const Bytes pixels = readTexture(texture.texture);
    // Row 1 of a texture four pixels wide, column 2, is index 6. Its left neighbour has to stay
    // white, which shows that only the given rectangle was replaced. No channel changes its width,
    // so the match must be exact.
    expectPixelNear(pixels, 1 * 4 + 2, {255, 0, 0, 255}, 0);
    expectPixelNear(pixels, 1 * 4 + 1, {255, 255, 255, 255}, 0);
}

TEST_F(Texture2DTest, ContentSizeInPointsFollowsTheScaleFactor)
{
    const Bytes data(100 * 60 * 4, 0);
    TextureHolder texture;
    ASSERT_TRUE(
        texture->initWithData(data.data(), int64_t(data.size()), PixelFormat::RGBA8888, 100, 60, Size(100, 60)));
    // Set after the texture was made: the size in points is worked out on request, 100 / 2 = 50
    // and 60 / 2 = 30, while the size in pixels stays as it is.
    Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(texture->getContentSize().width, 50.0f);
    EXPECT_EQ(texture->getContentSize().height, 30.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 100.0f);
}

TEST_F(Texture2DTest, TextTexturesFollowTheDefaultFormatAndTheScale)
{
    FontDefinition definition;
    definition.fontSize = 20;
    // With dimensions given, the texture gets exactly this size, so the checks do not depend on
    // how large the glyphs turn out.
    definition.dimensions = Size(100, 40);
    definition.fontFillColor = Color3B(0, 255, 0);

    TextureHolder empty;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(empty->initWithText("", definition));
    EXPECT_FALSE(empty->initWithText(nullptr, definition));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("initWithText: no text"), std::string::npos);
    EXPECT_EQ(empty->getName(), 0u);

    TextureHolder plain;
    ASSERT_TRUE(plain->initWithText("点击输入", definition));
    EXPECT_EQ(plain->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(plain->getPixelsWide(), 100);
    EXPECT_EQ(plain->getPixelsHigh(), 40);
    EXPECT_TRUE(plain->hasPremultipliedAlpha());
    const Bytes pixels = readTexture(plain.texture);
    // Pixels at the edges of a glyph may be only partly covered, so one fully opaque pixel of pure
    // green is enough to show that the text was drawn in the fill colour.
    bool green = false;
    for (size_t i = 0; i < pixels.size(); i += 4)
        green = green || (pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 3] == 255);
    EXPECT_TRUE(green);

    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA4444);
    TextureHolder sixteen;
    ASSERT_TRUE(sixteen->initWithText("点击输入", definition));
    EXPECT_EQ(sixteen->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(sixteen->getBitsPerPixel(), 16u);
    Texture2D::setDefaultPixelFormat(PixelFormat::AUTO);

    // Font definitions are in points. At a factor of 2 the same 100 x 40 definition needs 200 x 80
    // pixels, while the content size still reports 100 points.
    Director::getInstance()->setContentScaleFactor(2.0f);
    TextureHolder doubled;
    ASSERT_TRUE(doubled->initWithText("点击输入", definition));
    EXPECT_EQ(doubled->getPixelsWide(), 200);
    EXPECT_EQ(doubled->getPixelsHigh(), 80);
    EXPECT_EQ(doubled->getContentSize().width, 100.0f);
}

TEST(Texture2DCapInsets, FramesWithoutAnEntryGetTheTextureWideInsets)
{
    auto* texture = new Texture2D();
    EXPECT_FALSE(texture->hasNinePatchInfo());
    auto* frame = reinterpret_cast<SpriteFrame*>(0x10); // only used as a key
    auto* other = reinterpret_cast<SpriteFrame*>(0x20);
    // A null frame stands for the texture as a whole: these insets are returned for every frame
    // that has no entry of its own.
    texture->addCapInsets(nullptr, Rect(1, 2, 3, 4));
    texture->addCapInsets(frame, Rect(5, 6, 7, 8));
    EXPECT_TRUE(texture->hasNinePatchInfo());
    EXPECT_TRUE(texture->getCapInsets(frame).equals(Rect(5, 6, 7, 8)));
    EXPECT_TRUE(texture->getCapInsets(other).equals(Rect(1, 2, 3, 4)));
    // Removing the entry of a frame brings the insets of the whole texture back for it.
    texture->removeCapInsets(frame);
    EXPECT_TRUE(texture->getCapInsets(frame).equals(Rect(1, 2, 3, 4)));
    texture->release();
}

} // namespace e2d::test
