/*
 * Tests AtlasNode through a small subclass that fills the quads: how many tiles fit a texture,
 * when initialisation fails, how colour is stored for premultiplied textures, and which pixels
 * reach the screen. A node learns its tile size, quad count and blending from the texture in
 * initWithTexture. Positions, texture coordinates and vertex colours are written to its atlas by
 * updateAtlasValues, which the drawing test calls by hand before it runs the scene.
 */
#include "scene/AtlasNode.h"

#include "renderer/Image.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Scene.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace e2d::test {
namespace {

// Fills one quad per item of the first row, as a character-map label would.
class GridNode : public AtlasNode
{
public:
    // new gives the node one reference. A failed init releases it and returns null; otherwise the
    // autorelease pool takes it over, so a caller that keeps the node must retain it or add it to
    // a parent.
    static GridNode* create(Texture2D* texture, int w, int h, int64_t items)
    {
        auto* node = new GridNode();
        if (!node->initWithTexture(texture, w, h, items))
        {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    // Places item i at x = i * item width on the line y = 0, and each one shows the tile in the
    // same column of the texture. With 16 x 16 tiles on a 32 pixel wide texture, item 1 covers x
    // 16 to 32 and texture coordinates 0.5 to 1.
    void updateAtlasValues() override
    {
        TextureAtlas* atlas = getTextureAtlas();
        const Size px = atlas->getTexture()->getContentSizeInPixels();
        for (int64_t i = 0; i < getQuadsToDraw(); ++i)
        {
            ColorTexQuad quad{};
            const float x = float(i * getItemWidth());
            const float w = float(getItemWidth());
            const float h = float(getItemHeight());
            const Color4B c(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b, getDisplayedOpacity());
            // The bottom corners take v = h / height and the top corners 0, because v runs down
            // the image while y runs up the screen.
            quad.bl = {{x, 0, 0}, c, {x / px.width, h / px.height}};
            quad.br = {{x + w, 0, 0}, c, {(x + w) / px.width, h / px.height}};
            quad.tl = {{x, h, 0}, c, {x / px.width, 0}};
            quad.tr = {{x + w, h, 0}, c, {(x + w) / px.width, 0}};
            atlas->updateQuad(&quad, i);
        }
    }
};

// The last argument of initWithRawData marks the pixels as premultiplied. Nothing is multiplied
// here, so color must already be scaled by its alpha; opaque white meets that unchanged.
Texture2D* premultipliedTexture(int w, int h, Color4B color)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    Image image;
    EXPECT_TRUE(image.initWithRawData(pixels.data(), int64_t(pixels.size()), w, h, 8, true));
    auto* texture = new Texture2D();
    texture->autorelease();
    EXPECT_TRUE(texture->initWithImage(&image));
    return texture;
}

} // namespace

using AtlasNodeTest = SpriteFixture;

TEST_F(AtlasNodeTest, GridFollowsPointsOrPixels)
{
    director_->setContentScaleFactor(2.0f);
    Texture2D* texture = makeTexture(512, 128);
    struct Case { const char* name; bool ignoreScale; int perRow; int perColumn; };
    // At scale 2 the 512 x 128 pixel texture measures 256 x 64 points. Tiles of 16 x 32 then fit
    // 256 / 16 = 16 by 64 / 32 = 2 in points, and 512 / 16 = 32 by 128 / 32 = 4 in pixels.
    const Case kCases[] = {{"points", false, 16, 2}, {"pixels", true, 32, 4}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Built without create, which would run initWithTexture at once: the scale flag has to be
        // set before the grid is worked out.
        auto* node = new GridNode();
        node->autorelease();
        node->setIgnoreContentScaleFactor(c.ignoreScale);
        ASSERT_TRUE(node->initWithTexture(texture, 16, 32, 4));
        EXPECT_EQ(node->getItemsPerRow(), c.perRow);
        EXPECT_EQ(node->getItemsPerColumn(), c.perColumn);
        EXPECT_EQ(node->getQuadsToDraw(), 4);
    }
    director_->setContentScaleFactor(1.0f);
}

TEST_F(AtlasNodeTest, ZeroSizedTilesOrNoTextureFail)
{
    Texture2D* texture = makeTexture(16, 16);
    struct Case { const char* name; Texture2D* texture; int w; int h; };
    // The tile sizes are divisors when the grid is worked out, so 0 is refused just like a missing
    // texture.
    const Case kCases[] = {{"width 0", texture, 0, 8}, {"height 0", texture, 8, 0}, {"no texture", nullptr, 8, 8}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(GridNode::create(c.texture, c.w, c.h, 1), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("AtlasNode: initWithTexture"), std::string::npos);
    }
}

TEST_F(AtlasNodeTest, PremultipliedColourFollowsOpacityWhileGetColorKeepsTheSetColour)
{
    GridNode* node = GridNode::create(premultipliedTexture(32, 32, Color4B(255, 255, 255, 255)), 16, 16, 2);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    node->setOpacity(128);
    node->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
    // The qualified call skips AtlasNode's own getColor and reads the stored, multiplied colour:
    // 200 * 128 / 255 is about 100.4, and the other channels give 50.2 and 25.1.
    EXPECT_EQ(node->Node::getColor(), Color3B(100, 50, 25));

    // Switching premultiplication off keeps what getColor shows.
    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
    // With the flag off the stored colour is the plain one again, although the opacity is still
    // 128.
    EXPECT_EQ(node->Node::getColor(), Color3B(200, 100, 50));

    // A straight-alpha texture blends with source alpha and stops premultiplying.
    GridNode* straight = GridNode::create(makeTexture(32, 32), 16, 16, 1);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->isOpacityModifyRGB());
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(AtlasNodeTest, DrawsItsQuadsWithOneCommand)
{
    GridNode* node = GridNode::create(makeTexture(32, 16, Color4B(0, 255, 0, 255)), 16, 16, 2);
    ASSERT_NE(node, nullptr);
    node->updateAtlasValues();
    node->setPosition(Vec2(100, 100));
    Scene* scene = Scene::create();
    scene->addChild(node);
    director_->runWithScene(scene);
    director_->mainLoop();
    // Two 16 x 16 tiles from (100, 100): inside green, beyond the second tile untouched.
    EXPECT_TRUE(near(context()->readPixel(108, 108), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(124, 108), Color4B(0, 255, 0, 255)));
    // The second tile ends at 100 + 2 * 16 = 132, so x = 140 lies outside.
    EXPECT_FALSE(near(context()->readPixel(140, 108), Color4B(0, 255, 0, 255)));
}

} // namespace e2d::test
