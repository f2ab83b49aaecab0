/*
 * Tests the nine-slice node on a headless GL context. The drawing tests stretch an image of nine
 * coloured blocks, put it in a running scene, run the Director's main loop for a frame and read
 * pixels back, so a change to the node shows only after another frame. The other tests read the
 * slices' texture rectangles, the content size and the child list straight from the node, which
 * needs no drawing.
 */
#include "ui/Scale9Sprite.h"

#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "support/MathPrinters.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2d::test {
namespace {

using ui::Scale9Sprite;

// The image's nine 10 x 10 blocks, top row first, as the image's pixel rows run.
const Color4B kBlocks[3][3] = {
    {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255)},
    {Color4B(255, 255, 0, 255), Color4B(255, 0, 255, 255), Color4B(0, 255, 255, 255)},
    {Color4B(255, 128, 0, 255), Color4B(128, 0, 255, 255), Color4B(0, 128, 0, 255)},
};

// Gives each of the nine source blocks its own colour, so the colour read at a screen cell tells
// which block was drawn there and exposes a swapped, mirrored or badly cut slice.
class Scale9SpriteTest : public SpriteFixture
{
protected:
    // A 30 x 30 texture of the nine blocks.
    static Texture2D* blockTexture()
    {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < 30; ++y)
        {
            for (int x = 0; x < 30; ++x)
            {
                // Integer division picks the block: pixel x 17, y 25 gives row 2, column 1.
                const Color4B& c = kBlocks[y / 10][x / 10];
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        auto* texture = new Texture2D();
        texture->autorelease();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<int64_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 30, 30, Size(30, 30)));
        return texture;
    }

    static SpriteFrame* frameOf(Texture2D* texture, const Rect& rect)
    {
        return SpriteFrame::createWithTexture(texture, rect);
    }

    // The node stretched to 90 x 60 and centred on (320, 480): it covers x 275..365, y 450..510.
    Scale9Sprite* stretchedOnStage()
    {
        Scale9Sprite* node = Scale9Sprite::createWithSpriteFrame(frameOf(blockTexture(), Rect(0, 0, 30, 30)));
        EXPECT_NE(node, nullptr);
        // With the default thirds the corners stay 10 x 10 while the centre grows from 10 x 10 to
        // 70 x 40.
        node->setPreferredSize(Size(90, 60));
        node->setPosition(Vec2(320, 480));
        Scene* scene = Scene::create();
        scene->addChild(node);
        director_->runWithScene(scene);
        // Nothing has been drawn yet; the caller runs the main loop before reading pixels.
        return node;
    }

    // The colours at the centres of the nine stretched cells, top row first.
    std::vector<std::vector<HeadlessGLContext::Pixel>> readCells()
    {
        // Column edges lie at x 275, 285, 355 and 365 and row edges at y 510, 500, 460 and 450, so
        // these points are the cell middles. Screen y runs upwards, hence the top row has the
        // largest value.
        const int xs[3] = {280, 320, 360};
        const int ys[3] = {505, 480, 455};
        std::vector<std::vector<HeadlessGLContext::Pixel>> cells(3);
        for (int row = 0; row < 3; ++row)
        {
            for (int col = 0; col < 3; ++col)
                cells[row].push_back(context()->readPixel(xs[col], ys[row]));
        }
        return cells;
    }

    // rowOf and colOf map a screen cell to the source block expected in it. With mirrored columns,
    // screen column 0 must show block column 2.
    void expectBlocks(int (*rowOf)(int), int (*colOf)(int))
    {
        const auto cells = readCells();
        for (int row = 0; row < 3; ++row)
        {
            for (int col = 0; col < 3; ++col)
            {
                SCOPED_TRACE(::testing::Message() << "row " << row << " col " << col);
                const HeadlessGLContext::Pixel& p = cells[row][col];
                const Color4B& want = kBlocks[rowOf(row)][colOf(col)];
                EXPECT_TRUE(near(p, want)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
            }
        }
    }
};

int same(int i)
{
    return i;
}

int mirrored(int i)
{
    return 2 - i;
}

TEST_F(Scale9SpriteTest, StretchesTheNineBlocksToTheContentSize)
{
    Scale9Sprite* node = stretchedOnStage();
    director_->mainLoop();
    {
        SCOPED_TRACE("plain");
        expectBlocks(same, same);
    }
    // Outside the node stays black.
    EXPECT_TRUE(near(context()->readPixel(270, 480), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(320, 515), Color4B(0, 0, 0, 255)));

    node->setFlippedX(true);
    // The flip is kept apart from the scale, so the getter still reports the unflipped value.
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    director_->mainLoop();
    {
        SCOPED_TRACE("flipped in x");
        expectBlocks(same, mirrored);
    }
    // Undone before the y flip, so the next frame shows one mirrored axis and not a half turn.
    node->setFlippedX(false);
    node->setFlippedY(true);
    director_->mainLoop();
    {
        SCOPED_TRACE("flipped in y");
        expectBlocks(mirrored, same);
    }
}

TEST_F(Scale9SpriteTest, GrayStateDrawsGreyScale)
{
    Scale9Sprite* node = stretchedOnStage();
    node->setState(Scale9Sprite::State::GRAY);
    director_->mainLoop();
    const auto cells = readCells();
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            SCOPED_TRACE(::testing::Message() << "row " << row << " col " << col);
            const Color4B& c = kBlocks[row][col];
            // Weighted brightness of the block; adding 0.5 before the cast rounds to nearest. Pure
            // green gives 0.7152 * 255 + 0.5 = 182.876, so 182. The weights add up to 1, which
            // keeps the result within 0..255.
            const int gray = int(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b + 0.5);
            EXPECT_TRUE(near(cells[row][col], Color4B(gray, gray, gray, 255)));
        }
    }
    node->setState(Scale9Sprite::State::NORMAL);
    director_->mainLoop();
    expectBlocks(same, same);
}

TEST_F(Scale9SpriteTest, UnknownStateLogsAndActsAsNormal)
{
    Scale9Sprite* node = stretchedOnStage();
    // Starts from GRAY so that ending in NORMAL proves a real change; a setter that ignored the
    // bad value would leave the node grey.
    node->setState(Scale9Sprite::State::GRAY);
    testing::internal::CaptureStdout();
    node->setState(static_cast<Scale9Sprite::State>(7));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Scale9Sprite: setState: unknown state 7; using NORMAL"), std::string::npos) << out;
    EXPECT_EQ(node->getState(), Scale9Sprite::State::NORMAL);
    director_->mainLoop();
    expectBlocks(same, same);
}

TEST_F(Scale9SpriteTest, WithNineSlicingOffDrawsTheImageWholeAtTheAnchor)
{
    Scale9Sprite* node = stretchedOnStage();
    node->setScale9Enabled(false);
    EXPECT_TRUE(node->getProtectedChildren().empty());
    director_->mainLoop();
    // The 30 x 30 image unscaled at the centre of the 90 x 60 node: x 305..335, y 465..495.
    EXPECT_TRUE(near(context()->readPixel(320, 480), kBlocks[1][1]));
    // Five points in from the image's left edge 305 and top edge 495, so the top left block. The
    // next point lay in the stretched top left cell while slicing was on, and is now empty.
    EXPECT_TRUE(near(context()->readPixel(310, 490), kBlocks[0][0]));
    EXPECT_TRUE(near(context()->readPixel(280, 505), Color4B(0, 0, 0, 255)));

    // The anchor moves the image's anchor too: anchored at its bottom left it starts there.
    node->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(node->getSprite()->getAnchorPoint(), Vec2(0, 0));
    director_->mainLoop();
    // The node's bottom left corner is now at (320, 480) and the image covers x 320..350, y
    // 480..510, so this point lies in the bottom left block.
    EXPECT_TRUE(near(context()->readPixel(325, 485), kBlocks[2][0]));

    node->setScale9Enabled(true);
    EXPECT_EQ(node->getProtectedChildren().size(), 9);
}

TEST_F(Scale9SpriteTest, InsetsStartAtZeroAndOneSetterSlicesSoundly)
{
    Scale9Sprite* node = Scale9Sprite::createWithSpriteFrame(frameOf(blockTexture(), Rect(0, 0, 30, 30)));
    ASSERT_NE(node, nullptr);
    // Zero insets slice into thirds and leave every inset field 0.
    EXPECT_EQ(node->getSlice(ui::kCentre)->getTextureRect().size.width, 10.0f);
    EXPECT_EQ(node->getInsetLeft(), 0.0f);
    EXPECT_EQ(node->getInsetRight(), 0.0f);
    EXPECT_EQ(node->getInsetTop(), 0.0f);
    EXPECT_EQ(node->getInsetBottom(), 0.0f);

    // As the layout loader does: one inset after another, the content size kept.
    node->setPreferredSize(Size(100, 50));
    // One non-zero inset ends the default thirds: the other three count as 0, and the centre
    // becomes 30 - 5 - 0 = 25 wide.
    node->setInsetLeft(5);
    Sprite* centre = node->getSlice(ui::kCentre);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getTextureRect().size.width, 25.0f);
    EXPECT_EQ(node->getContentSize().width, 100.0f);
    node->setInsetRight(5);
    node->setInsetTop(8);
    node->setInsetBottom(7);
    EXPECT_EQ(node->getCapInsets().origin.x, 5.0f);
    ASSERT_NE(node->getSlice(ui::kCentre), nullptr);
    // Width 30 - 5 - 5 = 20 and height 30 - 8 - 7 = 15. Texture y runs downwards, so the top inset
    // gives the origin's y.
    EXPECT_TRUE(sameRect(node->getSlice(ui::kCentre)->getTextureRect(), Rect(5, 8, 20, 15)));
    EXPECT_TRUE(sameRect(node->getSlice(ui::kBottomRight)->getTextureRect(), Rect(25, 23, 5, 7)));
    EXPECT_EQ(node->getContentSize().height, 50.0f);
}

TEST_F(Scale9SpriteTest, ANewFrameResetsTheSizeAndTheDefaultThirds)
{
    Texture2D* texture = makeTexture(90, 90);
    Scale9Sprite* node = Scale9Sprite::createWithSpriteFrame(frameOf(texture, Rect(0, 0, 30, 30)));
    ASSERT_NE(node, nullptr);
    // Differs from both frames' sizes, so the checks below can tell a reset from a size that was
    // kept.
    node->setPreferredSize(Size(200, 100));
    node->setSpriteFrame(frameOf(texture, Rect(0, 0, 60, 90)));
    EXPECT_EQ(node->getContentSize().width, 60.0f);
    EXPECT_EQ(node->getContentSize().height, 90.0f);
    // Thirds of the new image, not the old image's 10-point thirds.
    EXPECT_TRUE(sameRect(node->getSlice(ui::kCentre)->getTextureRect(), Rect(20, 30, 20, 30)));
    EXPECT_TRUE(sameRect(node->getSlice(ui::kBottomRight)->getTextureRect(), Rect(40, 60, 20, 30)));
}

TEST_F(Scale9SpriteTest, NinePatchTextureSuppliesInsetsAndLosesItsBorder)
{
    Texture2D* texture = makeTexture(32, 32);
    SpriteFrame* frame = frameOf(texture, Rect(0, 0, 32, 32));
    // Registered before the node is created, because the node is given only the frame and has to
    // find the insets through its texture.
    texture->addCapInsets(frame, Rect(11, 11, 10, 10));
    Scale9Sprite* node = Scale9Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(sameRect(node->getCapInsets(), Rect(11, 11, 10, 10)));
    // The nine-patch border costs one point on each side: 32 - 2 = 30.
    EXPECT_EQ(node->getContentSize().width, 30.0f);
    EXPECT_EQ(node->getContentSize().height, 30.0f);
    ASSERT_NE(node->getSlice(ui::kTopLeft), nullptr);
    const Rect topLeft = node->getSlice(ui::kTopLeft)->getTextureRect();
    // The slice starts 1.4 in from the edge but still ends at the centre's left edge: 1.4 + 9.6 =
    // 11.
    EXPECT_NEAR(topLeft.origin.x, 1.4f, 1e-4f);
    EXPECT_NEAR(topLeft.size.width, 9.6f, 1e-4f);
}

TEST_F(Scale9SpriteTest, RebuildKeepsOpacityAndColourAndSlicesFollowTheNode)
{
    Scale9Sprite* node = stretchedOnStage();
    director_->mainLoop();
    node->setOpacity(100);
    node->setColor(Color3B(10, 20, 30));
    // New insets rebuild the slices after opacity and colour were set, so the new slices must take
    // both from the node, and must be running although the node entered the scene earlier.
    node->setCapInsets(Rect(5, 5, 20, 20));
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getContentSize().width, 90.0f);
    for (Node* slice : node->getProtectedChildren())
    {
        EXPECT_EQ(slice->getDisplayedOpacity(), 100);
        EXPECT_EQ(slice->getDisplayedColor(), Color3B(10, 20, 30));
        EXPECT_TRUE(slice->isRunning()) << "slices enter with the node";
    }
    Node* slice = node->getProtectedChildren().at(0);
    // Removing the node may free it along with its slices, so this extra reference keeps the slice
    // alive for the check after it. The release below balances it.
    slice->retain();
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(slice->isRunning());
    slice->release();
}

TEST_F(Scale9SpriteTest, NamedFrameMissingLogsAndGivesNull)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not allocate Scale9Sprite()"), std::string::npos) << out;

    // Unlike a missing frame name, creating without an image succeeds and gives a node with
    // neither sprite nor slices.
    Scale9Sprite* empty = Scale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSprite(), nullptr);
    EXPECT_TRUE(empty->getProtectedChildren().empty());
}

} // namespace
} // namespace e2d::test
