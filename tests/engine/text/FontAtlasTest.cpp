/*
 * Exercises the glyph atlas behind TrueType labels: which letters it renders, how it spreads them
 * over 512 px pages, and how FontAtlasCache shares it. The usual path is to get an atlas from the
 * cache, call prepareLetters with a text, then read each letter's box and advance through
 * getLetterDefinition. A letter has to be prepared before it can be found, unless its collection
 * was rendered when the atlas was made. Each successful getTTFAtlas counts as one use and needs
 * its own releaseAtlas.
 */
#include "text/FontAtlas.h"

#include "engine/text/TextFixture.h"
#include "renderer/Texture2D.h"
#include "support/GLCallCounter.h"
#include "text/FontAtlasCache.h"
#include "text/FontFreeType.h"

#include <gtest/gtest.h>

#include <string>

namespace e2d::test {
namespace {

using FontAtlasTest = TextFixture;

// count ideographs from U+4E00 on.
std::u16string ideographs(int count, char16_t first = 0x4E00)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char16_t>(first + i);
    return text;
}

// The result of prepareLetters tells whether anything new was added, so the same letters in
// another order give false. A space counts as a letter too: its definition is valid, with no width
// but an advance.
TEST_F(FontAtlasTest, PreparesOnlyNewLetters)
{
    FontAtlas* atlas = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 24));
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->prepareLetters(u"一二 a"));
    EXPECT_FALSE(atlas->prepareLetters(u"二一a"));

    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinition(u' ', def));
    EXPECT_TRUE(def.validDefinition);
    EXPECT_EQ(def.width, 0.0f);
    EXPECT_GT(def.xAdvance, 0);
    ASSERT_TRUE(atlas->getLetterDefinition(u'一', def));
    EXPECT_TRUE(def.validDefinition);
    EXPECT_GT(def.width, 10.0f);
    // def still holds the valid definition of the letter before, so the next check also proves
    // that a failed lookup clears the flag.
    EXPECT_FALSE(atlas->getLetterDefinition(u'三', def));
    EXPECT_FALSE(def.validDefinition);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(atlas));
}

// At 60 px only about eight ideographs fit across 512 px, so 120 of them overflow one page and end
// on a second. Pages fill in text order: the first letter stays on page 0 and the last lands on
// page 1.
TEST_F(FontAtlasTest, AFullPageOpensPageOneAndLettersKeepTheirPage)
{
    FontAtlas* atlas = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 60));
    ASSERT_NE(atlas, nullptr);
    const std::u16string text = ideographs(120);
    ASSERT_TRUE(atlas->prepareLetters(text));
    ASSERT_EQ(atlas->getPageCount(), 2);
    ASSERT_NE(atlas->getTexture(1), nullptr);
    FontLetterDefinition first, last;
    ASSERT_TRUE(atlas->getLetterDefinition(text.front(), first));
    ASSERT_TRUE(atlas->getLetterDefinition(text.back(), last));
    EXPECT_EQ(first.textureID, 0);
    EXPECT_EQ(last.textureID, 1);
    // Every glyph box lies inside its page.
    for (char16_t letter : text)
    {
        FontLetterDefinition def;
        ASSERT_TRUE(atlas->getLetterDefinition(letter, def));
        // U and V are the top left corner of the box in page pixels, so adding the size gives the
        // far edge to hold against 512.
        EXPECT_LE(def.U + def.width, 512.0f);
        EXPECT_LE(def.V + def.height, 512.0f);
    }
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(atlas));
}

TEST_F(FontAtlasTest, TallGlyphsOfADistanceFieldFontStayInsideThePage)
{
    // Distance-field glyphs are 6 px taller than the line: the row below and the page break
    // must account for that, or the copy runs past the page.
    FontAtlas* atlas = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 24, GlyphCollection::DYNAMIC, nullptr, true));
    ASSERT_NE(atlas, nullptr);
    const std::u16string text = ideographs(150);
    ASSERT_TRUE(atlas->prepareLetters(text));
    // Only page 0 is measured, since it is full and its last row is the one that could cross the
    // lower edge.
    float lowest = 0;
    for (char16_t letter : text)
    {
        FontLetterDefinition def;
        ASSERT_TRUE(atlas->getLetterDefinition(letter, def));
        if (def.textureID == 0)
            lowest = std::max(lowest, def.V + def.height);
    }
    EXPECT_LE(lowest, 512.0f);
    EXPECT_EQ(atlas->getPageCount(), 2);
    // The field's spread steps the offsets back by 3 px.
    FontFreeType* plain = FontFreeType::create(kMicroHei, 50, GlyphCollection::DYNAMIC, nullptr, false, 0);
    // The atlas was asked for at 24 px, but a distance field is rendered at 50, so the plain font
    // to compare with has size 50. It is made outside the cache and is therefore released
    // directly.
    ASSERT_NE(plain, nullptr);
    int w = 0, h = 0, advance = 0;
    Rect rect;
    // The bitmap itself is not used; the call is made for rect, whose origin holds the plain
    // glyph's offsets.
    ASSERT_NE(plain->getGlyphBitmap(u'一', w, h, rect, advance), nullptr);
    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinition(u'一', def));
    EXPECT_NEAR(def.offsetX, rect.origin.x - 3, 1);
    // The vertical offset counts down from the top of the line, hence the ascender plus the
    // glyph's own y, less the 3 px of spread.
    EXPECT_NEAR(def.offsetY, plain->getAscender() + rect.origin.y - 3, 1);
    plain->release();
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(atlas));
}

// At 700 px this wide bar cannot fit a 512 px page. It still gets a valid definition with zero
// width and its real advance, so the text after it keeps its place, and prepareLetters still
// reports a new letter.
TEST_F(FontAtlasTest, AGlyphLargerThanAPageIsBlankButAdvances)
{
    FontAtlas* atlas = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 700));
    ASSERT_NE(atlas, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(atlas->prepareLetters(u"一"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("larger than a page"), std::string::npos) << out;
    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinition(u'一', def));
    EXPECT_TRUE(def.validDefinition);
    EXPECT_EQ(def.width, 0.0f);
    EXPECT_GT(def.xAdvance, 600);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(atlas));
}

TEST_F(FontAtlasTest, OutlinedAtlasIsTwoBytesPerPixelAndTaller)
{
    FontAtlas* plain = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 24));
    FontAtlas* outlined =
        FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 24, GlyphCollection::DYNAMIC, nullptr, false, 2));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(plain, outlined);
    EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::AI88);
    EXPECT_EQ(plain->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::A8);
    EXPECT_EQ(outlined->getLineHeight(), plain->getLineHeight() + 4);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(plain));
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(outlined));
}

// Both requests return one atlas with two uses. The first release leaves it in the cache and the
// second removes it, so neither pointer may be used after that.
TEST_F(FontAtlasTest, CacheSharesAnAtlasUntilItsLastUserGivesItBack)
{
    FontAtlas* a = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 24));
    FontAtlas* b = FontAtlasCache::getTTFAtlas(TTFConfig(kMicroHei, 24));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(FontAtlasCache::size(), 1u);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(a));
    EXPECT_EQ(FontAtlasCache::size(), 1u);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(b));
    EXPECT_EQ(FontAtlasCache::size(), 0u);
    // Giving back null is allowed and reports false, and a font that cannot be loaded yields null
    // instead of an atlas.
    EXPECT_FALSE(FontAtlasCache::releaseAtlas(nullptr));
    EXPECT_EQ(FontAtlasCache::getTTFAtlas(TTFConfig("missing.ttf", 24)), nullptr);
}

// The name joins file, collection and size, with "df" before the size of a distance field, so
// plain and field atlases of one font do not collide.
TEST_F(FontAtlasTest, AtlasNames)
{
    EXPECT_EQ(FontAtlasCache::makeAtlasName("a.ttf", 24, GlyphCollection::DYNAMIC, false), "a.ttf_DYNAMIC_24");
    EXPECT_EQ(FontAtlasCache::makeAtlasName("a.ttf", 50, GlyphCollection::ASCII, true), "a.ttf_ASCII_df50");
    EXPECT_EQ(FontAtlasCache::makeAtlasName("b.fnt", 0, GlyphCollection::CUSTOM, false), "b.fnt_CUSTOM_0");
}

// No prepareLetters call comes before the lookups: the collection is already rendered. Preparing a
// text made of its letters then adds nothing and returns false.
TEST_F(FontAtlasTest, ANonDynamicCollectionIsRenderedWhenTheAtlasIsMade)
{
    FontAtlas* atlas = FontAtlasCache::getTTFAtlas(TTFConfig(kDejaVuSans, 20, GlyphCollection::NEHE));
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition def;
    EXPECT_TRUE(atlas->getLetterDefinition(u'~', def));
    EXPECT_TRUE(atlas->getLetterDefinition(u' ', def));
    EXPECT_FALSE(atlas->prepareLetters(u"Hello, world"));
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(atlas));
}

} // namespace
} // namespace e2d::test
