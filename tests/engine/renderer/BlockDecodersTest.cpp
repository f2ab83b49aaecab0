/*
 * Checks the software decoders for DXT, ATC, ETC1 and PVRTC in two ways: against fixed pixel
 * values, and against what GL shows for the same blocks. The table test sends each BlockCase
 * through decodeBlock, which picks the decoder and hands back RGBA rows, and compares single
 * pixels. The GL tests upload the blocks, draw the texture into an offscreen target of the same
 * size and read it back. That comparison covers ETC1 and DXT only; ATC and PVRTC rest on the fixed
 * values.
 */
#include "renderer/BlockDecoders.h"

#include "renderer/GLFunctions.h"
#include "renderer/Image.h"
#include "support/CompressedImageFixtures.h"
#include "support/GLTest.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// One value picks both the decoder and its variant, so that a single table can mix the formats. A
// new value needs a case in decodeBlock, or its blocks come back as zeros.
enum class Codec
{
    DXT1,
    DXT3,
    DXT5,
    AtcRgb,
    AtcExplicit,
    AtcInterpolated,
    Etc1,
    Pvrtc4,
    Pvrtc2,
};

// The codec's pixels for one block (or, for PVRTC, the smallest level: four equal words), as
// RGBA rows from the top.
Bytes decodeBlock(Codec codec, const Bytes& block, int* width)
{
    *width = 4;
    // Zero-filled so that probes after a refused block read defined bytes. 64 bytes hold 4 × 4
    // RGBA pixels; PVRTC replaces the buffer with a larger one.
    Bytes out(4 * 4 * 4, 0);
    switch (codec)
    {
    case Codec::DXT1:
    case Codec::DXT3:
    case Codec::DXT5:
    {
        const S3tcKind kind = codec == Codec::DXT1   ? S3tcKind::DXT1
                              : codec == Codec::DXT3 ? S3tcKind::DXT3
                                                     : S3tcKind::DXT5;
        EXPECT_TRUE(decodeS3tcImage(block.data(), int64_t(block.size()), out.data(), 4, 4, kind));
        return out;
    }
    case Codec::AtcRgb:
    case Codec::AtcExplicit:
    case Codec::AtcInterpolated:
    {
        const AtcKind kind = codec == Codec::AtcRgb        ? AtcKind::RGB
                             : codec == Codec::AtcExplicit ? AtcKind::ExplicitAlpha
                                                           : AtcKind::InterpolatedAlpha;
        EXPECT_TRUE(decodeAtcImage(block.data(), int64_t(block.size()), out.data(), 4, 4, kind));
        return out;
    }
    case Codec::Etc1:
    {
        // ETC1 is reached through Image, so the block is wrapped in a PKM file first. The Image
        // made here is given up with release() below, after its pixels are copied out.
        Image* image = new Image();
        const Bytes pkm = makePkm(4, 4, 4, 4, block);
        EXPECT_TRUE(image->initWithImageData(pkm.data(), int64_t(pkm.size())));
        // 48 is 4 × 4 pixels of three bytes, so the data is RGB and gets alpha 255 on the way to
        // RGBA. With another length the copy is skipped, because the loop would read the wrong
        // layout or run past the end.
        if (image->getData() && image->getDataLen() == 48)
            for (int i = 0; i < 16; ++i)
            {
                std::memcpy(out.data() + i * 4, image->getData() + i * 3, 3);
                out[size_t(i) * 4 + 3] = 255;
            }
        image->release();
        return out;
    }
    case Codec::Pvrtc4:
    case Codec::Pvrtc2:
    {
        // A word covers 8 × 4 pixels at two bits and 4 × 4 at four, so two words each way give 16
        // × 8 or 8 × 8 pixels. PVRTC blends colours between neighbouring words; with four equal
        // words the blend is flat and their order doesn't matter, so a pixel depends on its
        // modulation alone.
        const bool twoBit = codec == Codec::Pvrtc2;
        *width = twoBit ? 16 : 8;
        Bytes words;
        for (int i = 0; i < 4; ++i)
            words.insert(words.end(), block.begin(), block.end());
        out.assign(size_t(*width) * 8 * 4, 0);
        EXPECT_TRUE(decompressPvrtcImage(words.data(), int64_t(words.size()), *width, 8, out.data(), twoBit));
        return out;
    }
    }
    // Reached only with a value outside the enumerators, as each case above returns.
    return out;
}

// An expected pixel, with y counted from the top row. It must lie inside the decoded image, since
// DecodeKnownBlocks computes its offset without a range check.
struct Probe
{
    int x;
    int y;
    Bytes rgba;
};

// The block has 8 bytes for the colour-only formats and 16 for those with alpha. A PVRTC case
// gives one 8-byte word, which decodeBlock repeats.
struct BlockCase
{
    const char* name;
    Codec codec;
    Bytes block;
    std::vector<Probe> probes;
};

// Colour blocks: pixels 0 … 3 of each row take indices 0, 1, 2, 3.
const Bytes kDxtRedBlue = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
// The first endpoint is white and the indices are all 0, so the colour is the same everywhere and
// only the alpha half of a joined block makes a difference.
const Bytes kWhite = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Alpha of pixels 0, 1, 2: nibbles 0, 15, 5.
const Bytes kExplicitAlpha = {0xF0, 0x05, 0, 0, 0, 0, 0, 0};
// a0 = 200, a1 = 100; pixels 0 … 3 take indices 0, 1, 2, 7.
const Bytes kEightValueAlpha = {200, 100, 0x88, 0x0E, 0, 0, 0, 0};
// a0 = 100, a1 = 200; pixels 0 … 3 take indices 2, 6, 7, 5.
const Bytes kSixValueAlpha = {100, 200, 0xF2, 0x0B, 0, 0, 0, 0};
// The first endpoint has five bits per channel below a mode bit, so red is 0x7C00 and not 0xF800
// as in DXT. The second is 5-6-5, with 0x001F for blue. The mode bit is 0 here, which selects the
// evenly blended colours.
const Bytes kAtcRedBlue = {0x00, 0x7C, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};

// The order of the arguments matters: the formats with alpha store their 8 alpha bytes before the
// 8 colour bytes.
Bytes join(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// PVRTC words: modulation bits, then colour A (opaque red) and B (opaque blue); bit 0 of the
// colour data selects punch-through (four-bit) modulation.
Bytes pvrtcWord(uint32_t modulation, bool punchThrough)
{
    Bytes word(8, 0);
    // At four bits per pixel each pixel has a two-bit modulation value: 0 gives A and 3 gives B.
    // 0xAAAAAAAA is 2 in each pair, which under punch-through is the half-way colour with alpha 0,
    // hence {127, 0, 127, 0}.
    putLittle32(word, 0, modulation);
    // The low half, 0xFC00, is A: the opaque bit and five red bits. The high half, 0x801F, is B:
    // the opaque bit and five blue bits. Bit 0 belongs to no colour, so setting it leaves A red.
    putLittle32(word, 4, 0x801FFC00u | (punchThrough ? 1u : 0u));
    return word;
}

// Blends round down. DXT1 index 2 is 2 × 255 / 3 = 170. Equal DXT1 endpoints, like the two greens,
// select three colours, with index 3 transparent. With eight alpha values, index 2 is (6 × 200 +
// 100) / 7 = 185 and index 7 is (200 + 6 × 100) / 7 = 114; with six, index 2 is (4 × 100 + 200) /
// 5 = 120 and index 5 is (100 + 4 × 200) / 5 = 180. ATC runs from first to second endpoint, so
// blue is index 3, not 1.
const BlockCase kBlockCases[] = {
    {"DXT1 four colours",
     Codec::DXT1,
     kDxtRedBlue,
     {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 0, 255, 255}}, {2, 0, {170, 0, 85, 255}}, {3, 3, {85, 0, 170, 255}}}},
    {"DXT1 three colours and transparent black",
     Codec::DXT1,
     {0xE0, 0x07, 0xE0, 0x07, 0xE4, 0xE4, 0xE4, 0xE4},
     {{0, 0, {0, 255, 0, 255}}, {2, 0, {0, 255, 0, 255}}, {3, 0, {0, 0, 0, 0}}}},
    {"DXT3 alpha times 17",
     Codec::DXT3,
     join(kExplicitAlpha, kWhite),
     {{0, 0, {255, 255, 255, 0}}, {1, 0, {255, 255, 255, 255}}, {2, 0, {255, 255, 255, 85}}}},
    {"DXT5 eight-value table",
     Codec::DXT5,
     join(kEightValueAlpha, kWhite),
     {{0, 0, {255, 255, 255, 200}},
      {1, 0, {255, 255, 255, 100}},
      {2, 0, {255, 255, 255, 185}},
      {3, 0, {255, 255, 255, 114}}}},
    {"DXT5 six-value table with 0 and 255",
     Codec::DXT5,
     join(kSixValueAlpha, kWhite),
     {{0, 0, {255, 255, 255, 120}},
      {1, 0, {255, 255, 255, 0}},
      {2, 0, {255, 255, 255, 255}},
      {3, 0, {255, 255, 255, 180}}}},
    {"ATC RGB thirds",
     Codec::AtcRgb,
     kAtcRedBlue,
     {{0, 0, {255, 0, 0, 255}}, {1, 0, {167, 0, 83, 255}}, {2, 0, {83, 0, 167, 255}}, {3, 0, {0, 0, 255, 255}}}},
    // First endpoint (16, 16, 4) with the mode bit, second white: black, c0 - c1 / 4 clamped, c0, c1.
    {"ATC RGB black and difference",
     Codec::AtcRgb,
     {0x04, 0xC2, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4},
     {{0, 0, {0, 0, 0, 255}}, {1, 0, {69, 69, 0, 255}}, {2, 0, {132, 132, 33, 255}}, {3, 0, {255, 255, 255, 255}}}},
    {"ATC explicit alpha",
     Codec::AtcExplicit,
     join(kExplicitAlpha, kAtcRedBlue),
     {{0, 0, {255, 0, 0, 0}}, {1, 0, {167, 0, 83, 255}}, {2, 0, {83, 0, 167, 85}}}},
    {"ATC interpolated alpha",
     Codec::AtcInterpolated,
     join(kEightValueAlpha, kAtcRedBlue),
     {{0, 0, {255, 0, 0, 200}}, {2, 0, {83, 0, 167, 185}}, {3, 0, {0, 0, 255, 114}}}},
    // Base colours 8 and 4 (× 17), modifier table 0, every pixel +2; sub-blocks side by side.
    {"ETC1 individual",
     Codec::Etc1,
     {0x84, 0x84, 0x84, 0x00, 0, 0, 0, 0},
     {{0, 0, {138, 138, 138, 255}}, {1, 3, {138, 138, 138, 255}}, {2, 0, {70, 70, 70, 255}}}},
    {"ETC1 individual flipped",
     Codec::Etc1,
     {0x84, 0x84, 0x84, 0x01, 0, 0, 0, 0},
     {{3, 0, {138, 138, 138, 255}}, {0, 1, {138, 138, 138, 255}}, {0, 2, {70, 70, 70, 255}}}},
    // Base 16 (132) and 16 - 2 (115) in five bits, +2.
    {"ETC1 differential",
     Codec::Etc1,
     {0x86, 0x86, 0x86, 0x02, 0, 0, 0, 0},
     {{0, 0, {134, 134, 134, 255}}, {3, 3, {117, 117, 117, 255}}}},
    {"PVRTC 4 bpp modulation 0",
     Codec::Pvrtc4,
     pvrtcWord(0, false),
     {{0, 0, {255, 0, 0, 255}}, {5, 7, {255, 0, 0, 255}}}},
    {"PVRTC 4 bpp modulation 3",
     Codec::Pvrtc4,
     pvrtcWord(0xFFFFFFFF, false),
     {{0, 0, {0, 0, 255, 255}}, {7, 3, {0, 0, 255, 255}}}},
    {"PVRTC 4 bpp punch-through", Codec::Pvrtc4, pvrtcWord(0xAAAAAAAA, true), {{1, 1, {127, 0, 127, 0}}}},
    {"PVRTC 2 bpp modulation 0",
     Codec::Pvrtc2,
     pvrtcWord(0, false),
     {{0, 0, {255, 0, 0, 255}}, {15, 7, {255, 0, 0, 255}}}},
    {"PVRTC 2 bpp modulation 3",
     Codec::Pvrtc2,
     pvrtcWord(0xFFFFFFFF, false),
     {{0, 0, {0, 0, 255, 255}}, {9, 5, {0, 0, 255, 255}}}},
};

} // namespace

TEST(BlockDecoders, DecodeKnownBlocks)
{
    for (const BlockCase& c : kBlockCases)
    {
        SCOPED_TRACE(c.name);
        int width = 0;
        const Bytes pixels = decodeBlock(c.codec, c.block, &width);
        for (const Probe& probe : c.probes)
        {
            // The row length differs by codec, so the offset uses the width that decodeBlock
            // returned: pixel (9, 5) of the 16-wide image is at (5 × 16 + 9) × 4 = 356.
            const size_t at = (size_t(probe.y) * size_t(width) + size_t(probe.x)) * 4;
            EXPECT_EQ(Bytes(pixels.begin() + long(at), pixels.begin() + long(at) + 4), probe.rgba)
                << "pixel " << probe.x << ", " << probe.y;
        }
    }
}

// Images whose width is not a multiple of 4 keep every block aligned, and levels under 4 pixels
// get their pixels.
TEST(BlockDecoders, PartialBlocksAreDecodedAndClipped)
{
    // Two blocks across a 6 × 2 DXT1 image: red, then blue.
    Bytes blocks = kDxtRedBlue;
    // Both endpoints are blue and the indices are 0. Equal endpoints select the three-colour mode,
    // but index 0 is the first endpoint there too.
    Bytes blue = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    blocks.insert(blocks.end(), blue.begin(), blue.end());
    Bytes out(6 * 2 * 4, 0);
    ASSERT_TRUE(decodeS3tcImage(blocks.data(), int64_t(blocks.size()), out.data(), 6, 2, S3tcKind::DXT1));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes({255, 0, 0, 255}));
    // Pixel (5, 0) is column 1 of the second block, whose columns 2 and 3 fall outside the image.
    EXPECT_EQ(Bytes(out.begin() + 5 * 4, out.begin() + 6 * 4), Bytes({0, 0, 255, 255}));
    // Byte 24 starts the second row only if rows are packed to 6 pixels, not to the 8 that the two
    // blocks cover.
    EXPECT_EQ(Bytes(out.begin() + 6 * 4, out.begin() + 7 * 4), Bytes({255, 0, 0, 255})) << "second row";

    Bytes tiny(2 * 2 * 4, 0);
    ASSERT_TRUE(decodeAtcImage(kAtcRedBlue.data(), 8, tiny.data(), 2, 2, AtcKind::RGB));
    EXPECT_EQ(Bytes(tiny.begin(), tiny.begin() + 4), Bytes({255, 0, 0, 255}));
    // Byte 12 is pixel (1, 1), which has index 1, the blend nearer to red.
    EXPECT_EQ(Bytes(tiny.begin() + 12, tiny.end()), Bytes({167, 0, 83, 255}));
}

// Each refused call breaks one rule: 7 and 15 bytes are one short of a DXT1 and a DXT5 block, a
// width of 0 fails despite enough data, 8 × 4 ATC with alpha needs two 16-byte blocks, and 8 × 8
// PVRTC needs 32 bytes. The accepted 2 × 2 image still takes four whole words.
TEST(BlockDecoders, ShortDataAndBadSizesAreRefused)
{
    Bytes out(16 * 16 * 4, 0);
    const Bytes blocks(64, 0);
    EXPECT_FALSE(decodeS3tcImage(blocks.data(), 7, out.data(), 4, 4, S3tcKind::DXT1));
    EXPECT_FALSE(decodeS3tcImage(blocks.data(), 15, out.data(), 4, 4, S3tcKind::DXT5));
    EXPECT_FALSE(decodeS3tcImage(blocks.data(), 64, out.data(), 0, 4, S3tcKind::DXT1));
    EXPECT_FALSE(decodeAtcImage(blocks.data(), 16, out.data(), 8, 4, AtcKind::InterpolatedAlpha));
    EXPECT_FALSE(decompressPvrtcImage(blocks.data(), 31, 8, 8, out.data(), false));
    EXPECT_FALSE(decompressPvrtcImage(blocks.data(), 64, 12, 8, out.data(), false)) << "not a power of two";
    EXPECT_TRUE(decompressPvrtcImage(blocks.data(), 32, 2, 2, out.data(), false)) << "two words each way";
}

// Mesa decodes the same blocks on upload; a drawn copy must match ours.
class BlockDecodersGLTest : public GLTest
{
protected:
    // Draws the texture over a width × height target with nearest sampling; RGBA rows from the
    // texture's first row.
    Bytes draw(GLuint texture, int width, int height)
    {
        // Maps clip position (-1, -1) to texture coordinate (0, 0). The texture's first row thus
        // lands in the target's bottom row, which is the first that ReadPixels returns, so no flip
        // is needed.
        static const char* kVertex =
            "attribute vec2 a_position;\n"
            "varying vec2 v_uv;\n"
            "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
        static const char* kFragment = "precision mediump float;\n"
                                       "varying vec2 v_uv;\n"
                                       "uniform sampler2D u_texture;\n"
                                       "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
        const GLuint program = gl::CreateProgram();
        const GLuint shaders[2] = {gl::CreateShader(GL_VERTEX_SHADER), gl::CreateShader(GL_FRAGMENT_SHADER)};
        const char* sources[2] = {kVertex, kFragment};
        for (int i = 0; i < 2; ++i)
        {
            gl::ShaderSource(shaders[i], 1, &sources[i], nullptr);
            gl::CompileShader(shaders[i]);
            gl::AttachShader(program, shaders[i]);
        }
        // Must come before LinkProgram, because a binding takes effect only at the next link; the
        // vertex setup below relies on location 0.
        gl::BindAttribLocation(program, 0, "a_position");
        gl::LinkProgram(program);
        GLint linked = 0;
        gl::GetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);

        GLuint target = 0;
        GLuint framebuffer = 0;
        gl::GenTextures(1, &target);
        gl::BindTexture(GL_TEXTURE_2D, target);
        // Callers pass the texture's own size, so fragment centres fall on texel centres: at 16
        // pixels, fragment 0 samples at 0.5 / 16.
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::GenFramebuffers(1, &framebuffer);
        gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        EXPECT_EQ(gl::CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        gl::Viewport(0, 0, width, height);
        // Blending would mix texels that have alpha below 255 with the target's undefined content,
        // and the raw values would be lost.
        gl::Disable(GL_BLEND);
        gl::UseProgram(program);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, texture);
        gl::Uniform1i(gl::GetUniformLocation(program, "u_texture"), 0);
        static const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // With no buffer bound, GL reads kQuad as client memory; with one bound, the pointer would
        // be taken as an offset into it.
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
        gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        Bytes pixels(size_t(width) * size_t(height) * 4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl::DisableVertexAttribArray(0);
        // Bound again before the delete, since deleting the bound framebuffer would fall back to
        // framebuffer 0, which need not be the context's own. The texture passed in stays with the
        // caller.
        gl::BindFramebuffer(GL_FRAMEBUFFER, context()->getFramebuffer());
        gl::DeleteFramebuffers(1, &framebuffer);
        gl::DeleteTextures(1, &target);
        gl::DeleteShader(shaders[0]);
        gl::DeleteShader(shaders[1]);
        gl::DeleteProgram(program);
        return pixels;
    }

    // Uploads compressed blocks as a nearest-sampled texture; 0 when GL refuses them.
    static GLuint upload(GLenum format, int width, int height, const Bytes& blocks)
    {
        GLuint texture = 0;
        gl::GenTextures(1, &texture);
        gl::BindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter uses mipmaps. Only level 0 is uploaded, so the texture
        // would be incomplete and sample as black.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFunctions().CompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GLsizei(blocks.size()),
                                           blocks.data());
        // GetError also returns an error left by an earlier call, so none may be pending when
        // upload starts. On success the caller must delete the texture.
        if (glFunctions().GetError() != GL_NO_ERROR)
        {
            gl::DeleteTextures(1, &texture);
            return 0;
        }
        return texture;
    }

    // A null extension string counts as no extensions. The name is matched as a substring of the
    // whole list.
    static bool hasExtension(const char* name)
    {
        const auto* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
        return extensions && std::string(extensions).find(name) != std::string::npos;
    }
};

// The same encoded blocks go to Image inside a PKM file and to GL without the header. The fixed
// seed gives the same pixels on each run. The match must be exact, because ETC1 decoding is
// defined in whole numbers.
TEST_F(BlockDecodersGLTest, Etc1MatchesTheGPU)
{
    ASSERT_TRUE(hasExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    constexpr int kSize = 16;
    std::mt19937 random(21);
    Bytes rgb(kSize * kSize * 3);
    for (unsigned char& byte : rgb)
        byte = static_cast<unsigned char>(random() & 0xFF);
    const Bytes blocks = encodeEtc1(rgb, kSize, kSize);
    const Bytes pkm = makePkm(kSize, kSize, kSize, kSize, blocks);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageData(pkm.data(), int64_t(pkm.size())));
    const GLuint texture = upload(GL_ETC1_RGB8_OES, kSize, kSize, blocks);
    ASSERT_NE(texture, 0u);
    const Bytes drawn = draw(texture, kSize, kSize);
    gl::DeleteTextures(1, &texture);
    int mismatches = 0;
    // The drawn pixels have four bytes and the Image's three, hence the two strides; alpha is not
    // compared. The Image is released only after this loop, which still reads its data.
    for (int i = 0; i < kSize * kSize; ++i)
        for (int c = 0; c < 3; ++c)
            mismatches += drawn[size_t(i) * 4 + size_t(c)] != image->getData()[i * 3 + c];
    EXPECT_EQ(mismatches, 0);
    image->release();
}

// Random bytes serve directly as blocks, since any bit pattern is a valid DXT block. One level of
// difference is allowed because decoders may round blends differently: 1300 / 7 is 185 rounded
// down but 186 to nearest.
TEST_F(BlockDecodersGLTest, DxtMatchesTheGPUWithinOneLevel)
{
    ASSERT_TRUE(hasExtension("GL_EXT_texture_compression_s3tc") || hasExtension("GL_EXT_texture_compression_dxt1"));
    constexpr int kSize = 16;
    struct Kind
    {
        const char* name;
        S3tcKind kind;
        GLenum format;
        int blockBytes;
    };
    // DXT1 uses the RGBA format, because its transparent black must read back with alpha 0 to
    // match decodeS3tcImage.
    const Kind kinds[] = {
        {"DXT1", S3tcKind::DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
        {"DXT3", S3tcKind::DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
        {"DXT5", S3tcKind::DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
    };
    std::mt19937 random(9);
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        // A 16 × 16 image has 4 × 4 blocks: 128 bytes for DXT1 and 256 for the other two.
        Bytes blocks(size_t(kSize / 4) * (kSize / 4) * size_t(kind.blockBytes));
        for (unsigned char& byte : blocks)
            byte = static_cast<unsigned char>(random() & 0xFF);
        Bytes ours(kSize * kSize * 4, 0);
        ASSERT_TRUE(decodeS3tcImage(blocks.data(), int64_t(blocks.size()), ours.data(), kSize, kSize, kind.kind));
        const GLuint texture = upload(kind.format, kSize, kSize, blocks);
        ASSERT_NE(texture, 0u);
        const Bytes drawn = draw(texture, kSize, kSize);
        gl::DeleteTextures(1, &texture);
        int worst = 0;
        // Runs over all four channels, so alpha is held to the same limit as colour.
        for (size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(int(ours[i]) - int(drawn[i])));
        EXPECT_LE(worst, 1);
    }
}

} // namespace e2d::test
