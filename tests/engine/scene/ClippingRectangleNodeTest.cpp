/*
 * Draws coloured layers under clipping nodes and reads single pixels back to see where the drawing
 * was cut. Each test builds a scene, has the director draw a frame, and probes points just inside
 * and just outside the expected edges. The tests cover siblings, a scaled ancestor, nested regions
 * and regions without area, so they check both that the box is applied and that it is lifted or
 * put back afterwards.
 */
#include "scene/ClippingRectangleNode.h"

#include "DirectorFixture.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "support/MathPrinters.h"

namespace e2d::test {
namespace {

class ClippingRectangleNodeTest : public DirectorFixture
{
protected:
    // No size is passed, so the layer takes its default one, which has to reach as far as (600,
    // 900) for the tests to notice missing clipping.
    static LayerColor* fullScreen(Color4B color) { return LayerColor::createWithColor(color); }

    // The colour expected wherever nothing was drawn.
    const Color4B clear{0, 0, 0, 255};
    const Color4B red{255, 0, 0, 255};
    const Color4B blue{0, 0, 255, 255};
};

TEST_F(ClippingRectangleNodeTest, DrawsTheSubtreeOnlyInsideTheRegion)
{
    Scene* scene = Scene::create();
    // The region ends at x = 200 and y = 100, so (198, 98) is 2 pixels inside its corner, while
    // (202, 50) and (100, 102) are 2 pixels beyond an edge.
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 200, 100));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->isClippingEnabled());
    clip->addChild(fullScreen(red));
    scene->addChild(clip);
    // A later sibling is not clipped.
    LayerColor* sibling = LayerColor::createWithColorAndSize(blue, 100, 100);
    // Lies wholly outside the region, so blue at (450, 450) shows that the box was lifted after
    // the clipped subtree.
    sibling->setPosition(Vec2(400, 400));
    scene->addChild(sibling);
    runAndDraw(scene);

    EXPECT_TRUE(near(context()->readPixel(10, 10), red));
    EXPECT_TRUE(near(context()->readPixel(198, 98), red));
    EXPECT_TRUE(near(context()->readPixel(202, 50), clear));
    EXPECT_TRUE(near(context()->readPixel(100, 102), clear));
    EXPECT_TRUE(near(context()->readPixel(600, 900), clear));
    EXPECT_TRUE(near(context()->readPixel(450, 450), blue));

    // The scene stays as it is and only a new frame is drawn; the same pixel (600, 900) turns from
    // clear to red.
    clip->setClippingEnabled(false);
    director_->mainLoop();
    EXPECT_TRUE(near(context()->readPixel(600, 900), red));
}

// The box is the region's world-space bounding box: under an ancestor scaled by 2, a node at
// world (100, 100) with region (0, 0, 50, 25) clips to (100, 100, 100, 50).
TEST_F(ClippingRectangleNodeTest, ScaledAncestorScalesTheBoxOnce)
{
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setScale(2);
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 50, 25));
    clip->setPosition(Vec2(50, 50));
    clip->addChild(LayerColor::createWithColorAndSize(red, 640, 960));
    parent->addChild(clip);
    scene->addChild(parent);
    runAndDraw(scene);

    // Scaling twice would make the box 200 x 100, and the pixel at (202, 120) would then be red.
    EXPECT_TRUE(clip->getWorldClippingBox().equals(Rect(100, 100, 100, 50)));
    EXPECT_TRUE(near(context()->readPixel(102, 102), red));
    EXPECT_TRUE(near(context()->readPixel(198, 148), red));
    EXPECT_TRUE(near(context()->readPixel(202, 120), clear));
    EXPECT_TRUE(near(context()->readPixel(150, 152), clear));
    EXPECT_TRUE(near(context()->readPixel(98, 120), clear));
}

// The inner box is cut to the outer one, and the rest of the outer subtree stays clipped to the
// outer box after the inner node is done.
TEST_F(ClippingRectangleNodeTest, NestedNodesIntersectAndRestoreTheOuterBox)
{
    Scene* scene = Scene::create();
    ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect(0, 0, 300, 300));
    // This region spans 200 to 500 and the outer one 0 to 300 on both axes, so only 200 to 300 may
    // show red.
    ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(200, 200, 300, 300));
    inner->addChild(fullScreen(red));
    outer->addChild(inner);
    // Added after inner and so drawn after it. At 640 wide it runs past the outer edge at 300,
    // which makes (400, 50) tell whether the outer box is in force again.
    LayerColor* later = LayerColor::createWithColorAndSize(blue, 640, 100);
    outer->addChild(later);
    scene->addChild(outer);
    runAndDraw(scene);

    EXPECT_TRUE(near(context()->readPixel(250, 250), red));
    EXPECT_TRUE(near(context()->readPixel(350, 350), clear)); // inside the inner region only
    EXPECT_TRUE(near(context()->readPixel(150, 250), clear));
    EXPECT_TRUE(near(context()->readPixel(50, 50), blue));
    EXPECT_TRUE(near(context()->readPixel(400, 50), clear)); // the later child is still clipped
}

TEST_F(ClippingRectangleNodeTest, EmptyOrNegativeRegionClipsEverything)
{
    // A negative width or height counts like a zero size: nothing of the subtree is drawn.
    const Rect kRegions[] = {Rect(0, 0, 0, 0), Rect(100, 100, -50, 80), Rect(0, 0, 200, -1)};
    for (const Rect& region : kRegions)
    {
        SCOPED_TRACE(region.size.width);
        Scene* scene = Scene::create();
        ClippingRectangleNode* clip = ClippingRectangleNode::create(region);
        clip->addChild(fullScreen(red));
        scene->addChild(clip);
        // Only the first round starts without a running scene; later rounds have to replace the
        // one from the round before.
        if (director_->getRunningScene())
            director_->replaceScene(scene);
        else
            director_->runWithScene(scene);
        director_->mainLoop();
        EXPECT_TRUE(near(context()->readPixel(80, 90), clear));
        EXPECT_TRUE(near(context()->readPixel(320, 480), clear));
    }
}

} // namespace
} // namespace e2d::test
