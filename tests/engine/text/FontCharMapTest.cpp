/*
 * Tests fonts cut from a grid of equal cells in one image, where a letter's cell is its code minus
 * the first code, counted row by row. Maps come from a texture, an image file or a property list
 * that names its image, and reach the tests as a bare FontCharMap, a cached atlas or a Label.
 * Labels built from the same map share one cached atlas. A map that cannot be built gives null,
 * logs a message and leaves nothing in the cache.
 */
#include "text/FontCharMap.h"

#include "engine/text/TextFixture.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace e2d::test {
namespace {

using FontCharMapTest = TextFixture;


// The values go in unchecked and unescaped, so tests can also write a zero cell size or the name
// of an image that does not exist.
std::string charMapPlist(const std::string& image, int itemWidth, int itemHeight, int firstChar)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>textureFilename</key><string>" +
           image + "</string><key>itemWidth</key><integer>" + std::to_string(itemWidth) +
           "</integer><key>itemHeight</key><integer>" + std::to_string(itemHeight) +
           "</integer><key>firstChar</key><integer>" + std::to_string(firstChar) + "</integer></dict></plist>\n";
}

// Cell positions and widths are given in points, so a 16 px cell measures 8 at content scale 2,
// while the line height and the advance stay at 16 under both scales.
TEST_F(FontCharMapTest, CellsFollowTheFirstCodeRowByRowInPoints)
{
    struct Case
    {
        const char* name;
        float scale;
        float cellPoints;
    };
    const Case cases[] = {{"content scale 1", 1.0f, 16.0f}, {"content scale 2", 2.0f, 8.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The scale has to be set before the font and atlas are made, because the cell boxes are
        // worked out under it.
        director_->setContentScaleFactor(c.scale);
        FontCharMap* font = FontCharMap::create(makeCellTexture(16, 16, 16, {Color4B::WHITE}), 16, 16, '0');
        ASSERT_NE(font, nullptr);
        FontAtlas* atlas = font->createFontAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getLineHeight(), 16.0f);
        EXPECT_EQ(atlas->getPageCount(), 1);

        // 'A' is 17 cells after '0': row 1, column 1 of 16.
        FontLetterDefinition a;
        ASSERT_TRUE(atlas->getLetterDefinition(u'A', a));
        EXPECT_EQ(a.U, c.cellPoints);
        EXPECT_EQ(a.V, c.cellPoints);
        EXPECT_EQ(a.width, c.cellPoints);
        EXPECT_EQ(a.xAdvance, 16);
        EXPECT_TRUE(a.validDefinition);
        FontLetterDefinition last;
        // Code 48 + 255 is the last of the 256 cells, column 15 of row 15, so V is 240 at scale 1
        // and 120 at scale 2.
        ASSERT_TRUE(atlas->getLetterDefinition(static_cast<char16_t>('0' + 255), last));
        EXPECT_EQ(last.V, 15 * c.cellPoints);
        FontLetterDefinition before;
        // '/' is the code just before '0', so it falls outside the map and is not found.
        EXPECT_FALSE(atlas->getLetterDefinition(u'/', before));
        // This atlas came straight from the font and not from the cache, so it is released
        // directly instead of through releaseAtlas.
        atlas->release();
    }
    // The scale belongs to the shared director and is put back before anything else is measured.
    director_->setContentScaleFactor(1.0f);
    // A character map has no kerning, but the result still holds one entry per letter, here two
    // zeros for "ab".
    EXPECT_EQ(FontCharMap::create(makeCellTexture(1, 1, 16, {Color4B::WHITE}), 16, 16, 0)->getHorizontalKerning(u"ab"),
              (std::vector<int>{0, 0}));
}

// The list names a bare "digits.png" while the image lies in maps/, so the name has to be resolved
// against the list's own folder.
TEST_F(FontCharMapTest, APropertyListFindsItsImageInItsOwnFolder)
{
    writePng("maps/digits.png", 120, 20);
    resources_.write("maps/digits.plist", charMapPlist("digits.png", 12, 20, '0'));
    FontAtlas* atlas = FontAtlasCache::getCharMapAtlas("maps/digits.plist");
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition nine;
    ASSERT_TRUE(atlas->getLetterDefinition(u'9', nine));
    // '9' is nine cells after '0' and a cell is 12 px wide: 9 * 12 = 108.
    EXPECT_EQ(nine.U, 108.0f);

    Label* label = Label::createWithCharMap("maps/digits.plist");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    // The label finds the atlas already cached under the list's name. The releaseAtlas below gives
    // back only the use taken by getCharMapAtlas; the label holds its own.
    EXPECT_EQ(label->getFontAtlas(), atlas);
    EXPECT_TRUE(FontAtlasCache::releaseAtlas(atlas));
}

TEST_F(FontCharMapTest, LabelsOfOneMapShareAnAtlasAndOtherMapsDoNot)
{
    writePng("digits.png", 120, 20);
    Texture2D* texture = makeCellTexture(16, 16, 16, {Color4B::WHITE});
    Label* a = Label::createWithCharMap(texture, 16, 16, '0');
    Label* b = Label::createWithCharMap(texture, 16, 16, '0');
    // Only the first code differs from the two labels above, yet that shifts every letter to
    // another cell, so the atlas cannot be shared.
    Label* other = Label::createWithCharMap(texture, 16, 16, ' ');
    Label* fromFile = Label::createWithCharMap("digits.png", 12, 20, '0');
    Label* fromFileAgain = Label::createWithCharMap("digits.png", 12, 20, '0');
    for (Label* label : {a, b, other, fromFile, fromFileAgain})
        ASSERT_NE(label, nullptr);
    EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
    EXPECT_NE(a->getFontAtlas(), other->getFontAtlas());
    EXPECT_EQ(fromFile->getFontAtlas(), fromFileAgain->getFontAtlas());
    // Three atlases for five labels: the texture from '0', the same texture from ' ', and the
    // image file.
    EXPECT_EQ(FontAtlasCache::size(), 3u);
}

// digits.png exists, so the cases with a zero or negative cell fail on the cell size and not on a
// missing image.
TEST_F(FontCharMapTest, MapsThatCannotBeMadeGiveNoLabel)
{
    writePng("digits.png", 120, 20);
    resources_.write("blank.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict></dict></plist>");
    resources_.write("missing.plist", charMapPlist("nothere.png", 12, 20, '0'));
    resources_.write("zero.plist", charMapPlist("digits.png", 0, 20, '0'));
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The label is
        // made only when the loop calls it, after the capture has started, so each case is checked
        // against its own output.
        Label* (*make)();
    };
    const Case cases[] = {
        {"missing image", [] { return Label::createWithCharMap("nothere.png", 12, 20, '0'); }},
        {"zero cell width", [] { return Label::createWithCharMap("digits.png", 0, 20, '0'); }},
        {"negative cell height", [] { return Label::createWithCharMap("digits.png", 12, -1, '0'); }},
        {"null texture", [] { return Label::createWithCharMap(static_cast<Texture2D*>(nullptr), 12, 20, '0'); }},
        {"property list without image", [] { return Label::createWithCharMap("blank.plist"); }},
        {"property list naming a missing image", [] { return Label::createWithCharMap("missing.plist"); }},
        {"property list with a zero cell", [] { return Label::createWithCharMap("zero.plist"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("FontCharMap: "), std::string::npos);
        // A failed map must not stay behind as a cache entry, or a later request for the same name
        // would find it.
        EXPECT_EQ(FontAtlasCache::size(), 0u);
    }
}

} // namespace
} // namespace e2d::test
