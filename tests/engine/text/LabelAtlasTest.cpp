/*
 * Tests a label that turns each byte of its text into one textured quad, taking the cell at the
 * byte minus the first code from a grid image. The quads live in a TextureAtlas, and the tests
 * read texture coordinates, corners and colours back from it. Changing the text rewrites the quads
 * and may enlarge the atlas, so capacity and the number of quads drawn are checked separately. The
 * last test draws a frame and reads the pixels.
 */
#include "text/LabelAtlas.h"

#include "engine/text/TextFixture.h"
#include "renderer/TextureAtlas.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace e2d::test {
namespace {

using LabelAtlasTest = TextFixture;


// The check is EXPECT and not ASSERT because a fatal assertion can only be used in a function
// returning void. The label is therefore returned even when its setup failed.
LabelAtlas* makeLabel(const std::string& text, Texture2D* texture, int item, int itemHigh, int first)
{
    LabelAtlas* label = LabelAtlas::create();
    EXPECT_TRUE(label->initWithString(text, texture, item, itemHigh, first));
    return label;
}

TEST_F(LabelAtlasTest, ALetterFindsItsCellFromTheFirstCode)
{
    LabelAtlas* label = makeLabel("0A", makeCellTexture(16, 16, 16, {Color4B::WHITE}), 16, 16, '0');
    // Quads follow the order of the text, so index 1 is the 'A'.
    const ColorTexQuad& a = label->getTextureAtlas()->getQuads()[1];
    // 'A' is 17 cells after '0': row 1, column 1 of the 256 x 256 map.
    EXPECT_FLOAT_EQ(a.tl.texCoords.u, 16.0f / 256);
    EXPECT_FLOAT_EQ(a.tl.texCoords.v, 16.0f / 256);
    EXPECT_FLOAT_EQ(a.br.texCoords.u, 32.0f / 256);
    EXPECT_FLOAT_EQ(a.br.texCoords.v, 32.0f / 256);
    // The second letter starts one cell width to the right, so it spans x 16 to 32 and y 0 to 16.
    EXPECT_EQ(a.bl.vertices, Vec3(16, 0, 0));
    EXPECT_EQ(a.tr.vertices, Vec3(32, 16, 0));
    EXPECT_TRUE(label->getContentSize().equals(Size(32, 16)));
    EXPECT_EQ(label->getQuadsToDraw(), 2);
    label->setTag(7);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = 7, Label = '0A'>");
}

TEST_F(LabelAtlasTest, BytesBelowTheFirstCodeWrapToCellsFarDown)
{
    // The statistics geometry: 999 x 54, 12 x 32 cells from '.', 83 to a row.
    Texture2D* texture = makeTexture(999, 54);
    struct Case
    {
        char letter;
        int column;
        int row;
    };
    // The difference wraps as an unsigned byte. A space is 32 - 46 = -14, which becomes 242 = 2 *
    // 83 + 76, so column 76 of row 2; '(' gives 250 = 3 * 83 + 1, and '\xff' gives 209 = 2 * 83 +
    // 43.
    const Case cases[] = {{'.', 0, 0}, {'9', 11, 0}, {' ', 76, 2}, {'(', 1, 3}, {'\xff', 43, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.letter));
        LabelAtlas* label = makeLabel(std::string(1, c.letter), texture, 12, 32, '.');
        const ColorTexQuad& quad = label->getTextureAtlas()->getQuads()[0];
        EXPECT_FLOAT_EQ(quad.tl.texCoords.u, c.column * 12.0f / 999);
        // Rows past the image are not clamped: row 2 starts at 64 / 54, beyond 1.
        EXPECT_FLOAT_EQ(quad.tl.texCoords.v, c.row * 32.0f / 54);
    }
}

// The capacity grows with a longer text and never shrinks here: 5 letters, then 2, then 7 give 5,
// 5 and 7. Since quads of an earlier text may remain in the atlas, the drawn count has to follow
// the current text.
TEST_F(LabelAtlasTest, AShorterTextKeepsTheCapacityAndDrawsItsOwnLength)
{
    LabelAtlas* label = makeLabel("12345", makeCellTexture(16, 16, 16, {Color4B::WHITE}), 16, 16, '0');
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    label->setString("12");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(label->getQuadsToDraw(), 2);
    EXPECT_TRUE(label->getContentSize().equals(Size(32, 16)));
    label->setString("1234567");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 7);
    EXPECT_EQ(label->getQuadsToDraw(), 7);
    // An empty label made by create() takes a text without an atlas.
    LabelAtlas* empty = LabelAtlas::create();
    empty->setString("12");
    EXPECT_EQ(empty->getString(), "12");
    // The text is stored, but with no atlas to put quads in there is nothing to draw.
    EXPECT_EQ(empty->getQuadsToDraw(), 0);
}

// The text is cut to the atlas limit and a message is logged, instead of the update failing.
TEST_F(LabelAtlasTest, ATextLongerThanAnAtlasCanHoldShowsWhatFits)
{
    LabelAtlas* label = makeLabel("1", makeCellTexture(16, 16, 16, {Color4B::WHITE}), 16, 16, '0');
    testing::internal::CaptureStdout();
    label->setString(std::string(20000, '1'));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("LabelAtlas: a text of 20000 bytes shows only its first 16384"), std::string::npos) << out;
    EXPECT_EQ(label->getQuadsToDraw(), TextureAtlas::kMaxCapacity);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), TextureAtlas::kMaxCapacity);
    // Colouring has to stop at the quads that exist, not at the text's 20000 bytes; the last quad
    // shows that the whole atlas was reached.
    label->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[TextureAtlas::kMaxCapacity - 1].br.colors, Color4B(1, 2, 3, 255));
}

TEST_F(LabelAtlasTest, ColourAndOpacityReachEveryQuadOfTheText)
{
    LabelAtlas* label = makeLabel("123", makeCellTexture(16, 16, 16, {Color4B::WHITE}), 16, 16, '0');
    // The expected colours rest on this: if opacity modified RGB, 128 would also darken the three
    // colour channels.
    ASSERT_FALSE(label->isOpacityModifyRGB());
    label->setColor(Color3B(200, 100, 50));
    label->setOpacity(128);
    for (int i = 0; i < 3; ++i)
    {
        const ColorTexQuad& quad = label->getTextureAtlas()->getQuads()[i];
        for (const ColorTexVertex* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
            EXPECT_EQ(v->colors, Color4B(200, 100, 50, 128)) << i;
    }
    // A new text keeps the colour.
    label->setString("45");
    EXPECT_EQ(label->getTextureAtlas()->getQuads()[1].tl.colors, Color4B(200, 100, 50, 128));
}

TEST_F(LabelAtlasTest, DrawsTheCellsOfItsBytes)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // The cells hold red, green, blue and white for '0' to '3', so "201" shows blue, red, green.
    LabelAtlas* label = makeLabel("201", makeCellTexture(2, 2, 16, {red, green, blue, Color4B::WHITE}), 16, 16, '0');
    label->setPosition(Vec2(100, 400));
    Scene* scene = Scene::create();
    scene->addChild(label);
    director_->runWithScene(scene);
    director_->mainLoop();
    // The label starts at (100, 400) with 16 px cells, so the samples sit in the cell centres at x
    // 108, 124 and 140. The one at 156 lies past the last letter and must stay black.
    EXPECT_TRUE(near(context()->readPixel(108, 408), blue));
    EXPECT_TRUE(near(context()->readPixel(124, 408), red));
    EXPECT_TRUE(near(context()->readPixel(140, 408), green));
    EXPECT_TRUE(near(context()->readPixel(156, 408), Color4B(0, 0, 0, 255)));
}

} // namespace
} // namespace e2d::test
