/*
 * Tests FontFreeType one level below the atlas: loading a face, rendering single glyphs, kerning
 * and distance fields. The fonts are created directly, so each test releases what it loads. That
 * matters beyond the single test, because the bytes of a font file are shared by all fonts made
 * from it and counted in cachedFontDataCount, and the FreeType library itself is shared as well.
 */
#include "text/FontFreeType.h"

#include "engine/text/TextFixture.h"
#include "text/FontAtlas.h"

#include <gtest/gtest.h>

#include <string>

namespace e2d::test {
namespace {

using FontFreeTypeTest = TextFixture;

// The font comes back with a reference that the caller has to release, or null when the file
// cannot be used.
FontFreeType* load(const std::string& file, int size, int outline = 0, bool distanceField = false)
{
    return FontFreeType::create(file, size, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
}

// The size plays no part in sharing the file's bytes: the second font adds no entry, and the entry
// goes only with the last font that uses it. The count is compared with its value at the start,
// not with zero.
TEST_F(FontFreeTypeTest, TwoSizesOfOneFileShareItsBytesUntilBothGo)
{
    const size_t before = FontFreeType::cachedFontDataCount();
    FontFreeType* small = load(kMicroHei, 12);
    FontFreeType* large = load(kMicroHei, 40);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(FontFreeType::cachedFontDataCount(), before + 1);
    EXPECT_LT(small->getFontMaxHeight(), large->getFontMaxHeight());
    small->release();
    EXPECT_EQ(FontFreeType::cachedFontDataCount(), before + 1);
    large->release();
    EXPECT_EQ(FontFreeType::cachedFontDataCount(), before);
}

// One file is absent, the other is there but holds no font. The failed loads must leave no bytes
// cached; the check against zero also needs earlier tests to have released their fonts.
TEST_F(FontFreeTypeTest, MissingOrBrokenFileGivesNoFont)
{
    resources_.write("broken.ttf", "not a font at all");
    EXPECT_EQ(load("no-such-font.ttf", 12), nullptr);
    EXPECT_EQ(load("broken.ttf", 12), nullptr);
    EXPECT_EQ(FontFreeType::cachedFontDataCount(), 0u);
}

TEST_F(FontFreeTypeTest, SpaceHasNoBitmapButItsAdvance)
{
    FontFreeType* font = load(kMicroHei, 24);
    ASSERT_NE(font, nullptr);
    // Width and height start at -1 so that the zero seen below must have been written by the call.
    int w = -1, h = -1, advance = 0;
    Rect rect;
    EXPECT_EQ(font->getGlyphBitmap(u' ', w, h, rect, advance), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_GT(advance, 0);
    // A private-use code the face lacks: nothing at all.
    EXPECT_EQ(font->getGlyphBitmap(0xE000, w, h, rect, advance), nullptr);
    // advance still held the space's positive value, so zero here shows that it is reset for a
    // missing glyph.
    EXPECT_EQ(advance, 0);
    font->release();
}

// An outline of 2 px adds 2 on the left and right and 2 at the top and bottom, so both dimensions
// grow by 4 and the left edge moves out by 2. The tolerance of 1 leaves room for rounding to whole
// pixels.
TEST_F(FontFreeTypeTest, OutlineGrowsTheGlyphOnEverySideWithTwoBytesPerPixel)
{
    FontFreeType* plain = load(kMicroHei, 24);
    FontFreeType* outlined = load(kMicroHei, 24, 2);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    int pw = 0, ph = 0, ow = 0, oh = 0, advance = 0;
    Rect plainRect, outlineRect;
    ASSERT_NE(plain->getGlyphBitmap(u'一', pw, ph, plainRect, advance), nullptr);
    const unsigned char* merged = outlined->getGlyphBitmap(u'一', ow, oh, outlineRect, advance);
    ASSERT_NE(merged, nullptr);
    EXPECT_NEAR(ow, pw + 4, 1);
    EXPECT_NEAR(oh, ph + 4, 1);
    EXPECT_NEAR(outlineRect.origin.x, plainRect.origin.x - 2, 1);
    // Top raised by the stroke, then lowered by the outline size: the same line as the plain.
    EXPECT_NEAR(outlineRect.origin.y, plainRect.origin.y, 1);
    // Byte 0 is the ring, byte 1 the glyph: the merged box's centre row has glyph ink inside
    // the ring's ink, and its first pixel is outline only.
    const int row = oh / 2;
    // Pixels lie row by row with two bytes each, so a channel is at (row * ow + x) * 2 plus 0 or
    // 1. A byte above 128 counts as ink, and each true comparison adds one.
    int glyphInk = 0, ringInk = 0;
    for (int x = 0; x < ow; ++x)
    {
        glyphInk += merged[(row * ow + x) * 2 + 1] > 128;
        ringInk += merged[(row * ow + x) * 2] > 128;
    }
    EXPECT_GT(glyphInk, 0);
    EXPECT_GT(ringInk, glyphInk);
    EXPECT_EQ(merged[(row * ow) * 2 + 1], 0);
    plain->release();
    outlined->release();
}

// Entry i is the shift before letter i, so the first is 0 because nothing precedes it and the
// second belongs to the pair AV. An empty text gives an empty result.
TEST_F(FontFreeTypeTest, KerningComesFromTheFaceTable)
{
    struct Case
    {
        const char* name;
        const std::string* file;
        int expected;
    };
    const Case cases[] = {{"DejaVu Sans has AV", &kDejaVuSans, -1}, {"WenQuanYi has none", &kMicroHei, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontFreeType* font = load(*c.file, 24);
        ASSERT_NE(font, nullptr);
        const std::vector<int> kerning = font->getHorizontalKerning(u"AV");
        ASSERT_EQ(kerning.size(), 2u);
        EXPECT_EQ(kerning[0], 0);
        EXPECT_EQ(kerning[1], c.expected);
        EXPECT_TRUE(font->getHorizontalKerning(u"").empty());
        font->release();
    }
}

TEST_F(FontFreeTypeTest, DistanceFieldKeepsTheGlyphThreePixelsInsideOnEverySide)
{
    // A 4 x 4 solid square: the field is symmetric, so top and bottom, left and right agree.
    const unsigned char square[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // The field adds 3 px on every side, so 4 x 4 becomes 10 x 10, or 100 bytes, with the square
    // on rows and columns 3 to 6.
    const std::vector<unsigned char> field = FontFreeType::makeDistanceField(square, 4, 4);
    const int w = 10;
    ASSERT_EQ(field.size(), 100u);
    for (int i = 0; i < w; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(field[i], field[9 * w + i], 1);     // top row, bottom row
        EXPECT_NEAR(field[i * w], field[i * w + 9], 1); // left column, right column
    }
    // Values above 128 lie inside the shape and values below it outside: (5, 5) is within the
    // square, the corner is not.
    EXPECT_GT(field[5 * w + 5], 128); // inside
    EXPECT_LT(field[0], 128);         // outside
}

// A shutdown must not take the library away from a font still in use, so a glyph is rendered after
// it. A font loaded once the last one is gone has to work again too.
TEST_F(FontFreeTypeTest, ShutdownWithAFontAliveWaitsForIt)
{
    FontFreeType* font = load(kMicroHei, 24);
    ASSERT_NE(font, nullptr);
    FontFreeType::shutdownFreeType();
    int w = 0, h = 0, advance = 0;
    Rect rect;
    EXPECT_NE(font->getGlyphBitmap(u'一', w, h, rect, advance), nullptr);
    font->release();
    // The library comes back on the next need.
    FontFreeType* again = load(kMicroHei, 24);
    ASSERT_NE(again, nullptr);
    again->release();
}

} // namespace
} // namespace e2d::test
