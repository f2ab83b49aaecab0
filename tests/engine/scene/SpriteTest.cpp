/*
 * Checks sprites at two levels: the quad a sprite holds, with its corner positions, colours and
 * texture coordinates, and what drawing it yields. The quad tests make a sprite and read getQuad()
 * without running a frame. The drawing tests put a sprite in a scene, hand that to the fixture's
 * Director and call mainLoop(), after which pixels can be read back through the context; one test
 * calls draw() itself to see the queue before it is rendered. Failing calls are checked through
 * the text they print, so stdout is captured around them.
 */
#include "scene/Sprite.h"

#include "renderer/RenderCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrame.h"
#include "support/MathPrinters.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace e2d::test {
namespace {

using SpriteTest = SpriteFixture;

// Packs u and v into one Vec2, so a single EXPECT_EQ checks both coordinates of a corner.
Vec2 uv(const ColorTexVertex& v)
{
    return Vec2(v.texCoords.u, v.texCoords.v);
}

// Drops z, so checks made with it say nothing about a corner's depth.
Vec2 xy(const ColorTexVertex& v)
{
    return Vec2(v.vertices.x, v.vertices.y);
}

// Compares raw bytes, so positions, colours and texture coordinates must match exactly. There is
// no tolerance: even 0.0f and -0.0f count as different.
bool sameQuad(const ColorTexQuad& a, const ColorTexQuad& b)
{
    return std::memcmp(&a, &b, sizeof(ColorTexQuad)) == 0;
}

} // namespace

TEST_F(SpriteTest, RotatedFrameGivesTheTurnedTextureCoordinates)
{
    Texture2D* texture = makeTexture(64, 64);
    // The rectangle gives the upright size, 20 x 10, but a rotated frame takes up 10 x 20 texels:
    // u runs from 4 to 4 + 10 = 14 and v from 6 to 6 + 20 = 26.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(4, 6, 20, 10), true, Vec2::ZERO, Size(20, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    const ColorTexQuad& q = sprite->getQuad();
    // Going along the sprite's width, from bl to br, moves v and leaves u alone; going up, from bl
    // to tl, moves u. Dividing small integers by 64 is exact in binary, so plain equality works.
    EXPECT_EQ(uv(q.bl), Vec2(4 / 64.0f, 6 / 64.0f));
    EXPECT_EQ(uv(q.br), Vec2(4 / 64.0f, 26 / 64.0f));
    EXPECT_EQ(uv(q.tl), Vec2(14 / 64.0f, 6 / 64.0f));
    EXPECT_EQ(uv(q.tr), Vec2(14 / 64.0f, 26 / 64.0f));
    // Content size equal to the rectangle, no offset: the quad fills the content box.
    EXPECT_TRUE(sprite->getContentSize().equals(Size(20, 10)));
    EXPECT_EQ(xy(q.bl), Vec2(0, 0));
    EXPECT_EQ(xy(q.tr), Vec2(20, 10));
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
}

TEST_F(SpriteTest, FlippingATrimmedFrameMirrorsItAndTwiceRestoresIt)
{
    Texture2D* texture = makeTexture(64, 64);
    // 16 x 16 trimmed out of 24 x 24, its centre 3 right and 2 down of the original's.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(8, 8, 16, 16), false, Vec2(3, -2), Size(24, 24));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // A copy, because the flips below change the sprite's quad and the checks need the values from
    // before.
    const ColorTexQuad before = sprite->getQuad();
    // Trimming removed 24 - 16 = 8 on each axis, so centring adds 4. With the frame's own offset
    // the picture starts at (7, 2) in the content box.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(3 + 4, -2 + 4));

    sprite->setFlippedX(true);
    const ColorTexQuad& flipped = sprite->getQuad();
    EXPECT_EQ(uv(flipped.bl), uv(before.br));
    EXPECT_EQ(uv(flipped.br), uv(before.bl));
    EXPECT_EQ(uv(flipped.tl), uv(before.tr));
    // Mirroring negates the x offset before the margin is added. The picture spanned 7 to 23 of
    // the 24 wide box and now spans 1 to 17, its exact mirror image; y is untouched.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(-3 + 4, -2 + 4));
    EXPECT_EQ(xy(flipped.bl), Vec2(1, 2));

    sprite->setFlippedX(false);
    EXPECT_TRUE(sameQuad(sprite->getQuad(), before));
}

TEST_F(SpriteTest, EmptySpritesShareTheWhiteTexture)
{
    Sprite* first = Sprite::createEmpty();
    Sprite* second = Sprite::createEmpty();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Comparing pointers with the cached texture proves sharing: a second texture with the same
    // contents would fail.
    Texture2D* white = director_->getTextureCache()->getTextureForKey("/e2d_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(second->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    // The size follows the empty rectangle, not the 2 x 2 texture behind it.
    EXPECT_TRUE(first->getTextureRect().size.equals(Size(0, 0)));
    EXPECT_TRUE(first->getContentSize().equals(Size(0, 0)));
    // Not premultiplied: blended as plain alpha.
    EXPECT_EQ(first->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(SpriteTest, FrameIsDisplayedOnlyOnItsOwnTexture)
{
    Texture2D* own = makeTexture(32, 32);
    // Same size as the first, so equal rectangles give equal texture coordinates on both.
    // Comparing the textures themselves is what tells the two frames apart.
    Texture2D* other = makeTexture(32, 32);
    Sprite* sprite = Sprite::createWithTextureRect(own, Rect(0, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrame::createWithTexture(own, Rect(0, 0, 8, 8))));
    EXPECT_FALSE(sprite->isFrameDisplayed(SpriteFrame::createWithTexture(other, Rect(0, 0, 8, 8))));
    // Right texture and size, but the origin is one texel over, so u starts at 1/32 instead of 0.
    EXPECT_FALSE(sprite->isFrameDisplayed(SpriteFrame::createWithTexture(own, Rect(1, 0, 8, 8))));
}

TEST_F(SpriteTest, MissingFramesTexturesAndAnimationsLeaveTheSpriteAsItWas)
{
    Texture2D* texture = makeTexture(32, 32);
    // With a single frame, index 0 is valid and 1 and -1 lie just outside it. Its rectangle
    // differs from the one the sprites below start with, so a frame applied by mistake would show
    // in the quad.
    Animation* walk = Animation::create();
    walk->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(16, 16, 4, 4)));
    AnimationCache::getInstance()->addAnimation(walk, "walk");

    struct Case
    {
        const char* name;
        std::function<void(Sprite*)> act;
        // A fragment that may appear anywhere in the captured output.
        const char* logged;
    };
    const Case kCases[] = {
        {"null frame", [](Sprite* s) { s->setSpriteFrame(nullptr); }, "setSpriteFrame: null frame"},
        {"unknown frame name", [](Sprite* s) { s->setSpriteFrameByName("nowhere.png"); },
         "no sprite frame \"nowhere.png\""},
        {"unknown animation", [](Sprite* s) { s->setFrameFromAnimation("run", 0); }, "no animation \"run\""},
        {"frame index past the end", [](Sprite* s) { s->setFrameFromAnimation("walk", 1); },
         "animation \"walk\" has no frame 1"},
        {"negative frame index", [](Sprite* s) { s->setFrameFromAnimation("walk", -1); },
         "animation \"walk\" has no frame -1"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that no case starts from what an earlier one did to its
        // sprite.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8));
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        const ColorTexQuad before = sprite->getQuad();
        // Captures cannot be nested, and each must be closed by GetCapturedStdout(). The ASSERT,
        // which leaves the test on failure, therefore comes before the capture starts.
        testing::internal::CaptureStdout();
        c.act(sprite);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.logged), std::string::npos) << output;
        EXPECT_EQ(sprite->getSpriteFrame(), frame);
        EXPECT_EQ(sprite->getTexture(), texture);
        EXPECT_TRUE(sameQuad(sprite->getQuad(), before));
    }

    testing::internal::CaptureStdout();
    // The factories report failure by returning null, so no half-made sprite reaches the caller.
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("initWithTexture: null texture"), std::string::npos) << output;
    EXPECT_NE(output.find("Sprite: no sprite frame \"nowhere.png\""), std::string::npos) << output;
}

TEST_F(SpriteTest, ColourIsPremultipliedByOpacityWhenTheTextureIs)
{
    writePng("dot.png", 4, 4);
    Sprite* sprite = Sprite::create("dot.png");
    ASSERT_NE(sprite, nullptr);
    // A precondition: the colours expected below hold only for a premultiplied texture.
    ASSERT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
    sprite->setColor(Color3B(200, 100, 50));
    sprite->setOpacity(128);
    // Channels are scaled by 128 / 255 and truncated, not rounded: 200 gives 100.39 and so 100,
    // 100 gives 50, and 50 gives 25. Alpha itself stays 128.
    const Color4B expected(static_cast<uint8_t>(200 * (128 / 255.0f)), static_cast<uint8_t>(100 * (128 / 255.0f)),
                           static_cast<uint8_t>(50 * (128 / 255.0f)), 128);
    EXPECT_EQ(sprite->getQuad().tl.colors, expected);
    EXPECT_EQ(sprite->getQuad().br.colors, expected);
}

TEST_F(SpriteTest, QueuesOneTrianglesCommandOnlyWhenOnScreen)
{
    Scene* scene = Scene::create();
    director_->runWithScene(scene);
    director_->mainLoop();
    // The test calls draw() directly, outside a scene visit, so it has to name the visiting camera
    // itself.
    Camera::visitingCamera = scene->getDefaultCamera();
    Renderer* renderer = director_->getRenderer();
    Sprite* sprite = Sprite::createWithTexture(makeTexture(16, 16));
    ASSERT_NE(sprite, nullptr);

    Mat4 onScreen;
    Mat4::createTranslation(100, 100, 0, &onScreen);
    Mat4 offScreen;
    Mat4::createTranslation(-500, 100, 0, &offScreen);

    // The dirty flag makes the sprite test its visibility afresh for this matrix.
    sprite->draw(renderer, onScreen, FLAGS_TRANSFORM_DIRTY);
    auto queued = renderer->describeQueuedCommands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, static_cast<int>(RenderCommand::Type::TRIANGLES_COMMAND));
    // One vertex per quad corner; the two triangles share them through indices.
    EXPECT_EQ(queued[0].vertexCount, 4);
    // Empties the queue. Otherwise the next check would still find this command and could not show
    // that the second draw added nothing.
    renderer->render();

    sprite->draw(renderer, offScreen, FLAGS_TRANSFORM_DIRTY);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
    // An unchanged transform reuses the last test's answer.
    sprite->draw(renderer, onScreen, 0);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
    renderer->render();
}

TEST_F(SpriteTest, DrawsItsPictureWhereItStands)
{
    writePng("white.png", 20, 20);
    Scene* scene = Scene::create();
    Sprite* plain = Sprite::create("white.png");
    ASSERT_NE(plain, nullptr);
    // The position is that of the centre, so the picture covers 90 to 110 by 190 to 210. Pixel
    // (91, 191) is just inside a corner and (100, 212) just above the top edge.
    plain->setPosition(Vec2(100, 200));
    scene->addChild(plain);
    // 10 x 10 points of the texture scaled to 20 x 20, tinted green.
    Sprite* tinted = Sprite::create("white.png");
    ASSERT_NE(tinted, nullptr);
    tinted->setTextureRect(Rect(0, 0, 10, 10));
    tinted->setPosition(Vec2(300, 200));
    // Ten points doubled cover 290 to 310 in x, so 291 and 308 are inside and 312 is outside.
    tinted->setScale(2);
    tinted->setColor(Color3B(0, 255, 0));
    scene->addChild(tinted);
    director_->runWithScene(scene);
    director_->mainLoop();

    const Color4B white(255, 255, 255, 255);
    const Color4B green(0, 255, 0, 255);
    const Color4B black(0, 0, 0, 255);
    EXPECT_TRUE(near(context()->readPixel(100, 200), white));
    EXPECT_TRUE(near(context()->readPixel(91, 191), white));
    EXPECT_TRUE(near(context()->readPixel(100, 212), black));
    EXPECT_TRUE(near(context()->readPixel(291, 191), green));
    EXPECT_TRUE(near(context()->readPixel(308, 208), green));
    EXPECT_TRUE(near(context()->readPixel(312, 200), black));
}

TEST_F(SpriteTest, AMovedSpriteIsCulledOffScreenAndDrawnAgainWhenBack)
{
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(makeTexture(20, 20, Color4B(0, 255, 0, 255)));
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    director_->runWithScene(scene);
    const Color4B green(0, 255, 0, 255);
    const Color4B black(0, 0, 0, 255);

    struct Step
    {
        const char* name;
        Vec2 position;
        unsigned drawnVertices; // six indices for the sprite's two triangles, none when culled
        // Expected at (100, 200), where the sprite first stands: black whenever it is elsewhere,
        // which also shows that nothing of the previous frame remains.
        Color4B atHome;
    };
    // Half the width is 10. At x = -10.5 the right edge is at -0.5, outside the view; at -9 it is
    // at 1, so one column is left and the sprite must be drawn. The last step shows that culling
    // does not stick.
    const Step steps[] = {
        {"on screen", Vec2(100, 200), 6, green},
        {"just past the left edge", Vec2(-10.5f, 200), 0, black},
        {"far off", Vec2(-900, 200), 0, black},
        {"one pixel in at the left edge", Vec2(-9, 200), 6, black},
        {"back home", Vec2(100, 200), 6, green},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        sprite->setPosition(step.position);
        director_->mainLoop();
        EXPECT_EQ(director_->getRenderer()->getDrawnVertices(), step.drawnVertices);
        EXPECT_TRUE(near(context()->readPixel(100, 200), step.atHome));
    }
    // The pixel column the edge case still covers.
    sprite->setPosition(Vec2(-9, 200));
    director_->mainLoop();
    EXPECT_TRUE(near(context()->readPixel(0, 200), green));
}

TEST_F(SpriteTest, AScaledChildOfARotatedParentLandsWhereTheMatricesPutIt)
{
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(Vec2(320, 480));
    parent->setRotation(30);
    parent->setScale(1.5f);
    scene->addChild(parent);
    // Unequal sides and, below, unequal scales make swapped axes or a wrong order of turning and
    // scaling show up.
    Sprite* child = Sprite::createWithTexture(makeTexture(16, 8));
    ASSERT_NE(child, nullptr);
    child->setPosition(Vec2(40, -10));
    child->setScaleXY(2.0f, 0.5f);
    child->setRotation(-15);
    parent->addChild(child);
    director_->runWithScene(scene);
    director_->mainLoop();
    // Moved after a frame, so the second frame recomputes only what changed.
    parent->setPosition(Vec2(300, 500));
    director_->mainLoop();

    // The same node transforms composed with general matrix products: translate, rotate
    // clockwise about z, scale, then back from the anchor.
    auto nodeMatrix = [](Vec2 position, float degrees, float sx, float sy, Vec2 anchorInPoints) {
        // Node rotation is clockwise in degrees while the matrix below turns counter-clockwise in
        // radians, hence the minus sign.
        const double radians = -degrees * 3.14159265358979 / 180.0;
        // Only some entries of r and s are set below; the rest rely on a new Mat4 being the
        // identity.
        Mat4 t, r, s, a;
        Mat4::createTranslation(position.x, position.y, 0, &t);
        r.m[0] = r.m[5] = static_cast<float>(std::cos(radians));
        r.m[1] = static_cast<float>(std::sin(radians));
        r.m[4] = -r.m[1];
        s.m[0] = sx;
        s.m[5] = sy;
        Mat4::createTranslation(-anchorInPoints.x, -anchorInPoints.y, 0, &a);
        // A point goes through these from right to left: the anchor moves to the origin, scaling
        // and turning happen about it, and the position comes last.
        return t * r * s * a;
    };
    // The parent's matrix stands on the left, so the child's acts first. The child's anchor (8, 4)
    // is the middle of its 16 x 8 picture.
    const Mat4 expected =
        nodeMatrix(Vec2(300, 500), 30, 1.5f, 1.5f, Vec2::ZERO) * nodeMatrix(Vec2(40, -10), -15, 2.0f, 0.5f, Vec2(8, 4));
    const Mat4 world = child->getNodeToWorldTransform();
    const ColorTexQuad& quad = child->getQuad();
    // The quad is in the child's own space, so both matrices get the same corners. The two routes
    // round differently, hence the small tolerance.
    for (const ColorTexVertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
    {
        Vec3 want;
        Vec3 got;
        expected.transformPoint(corner->vertices, &want);
        world.transformPoint(corner->vertices, &got);
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
    // And on screen: the middle of the child is drawn there.
    Vec3 middle;
    // The anchor is unmoved by the child's own turn and scale, so it lands at (40, -10) in the
    // parent. Scaled by 1.5 that is (60, -15), turned clockwise by 30 degrees about (44.46,
    // -42.99), and from (300, 500) it ends near (344.46, 457.01): pixel (344, 457).
    expected.transformPoint(Vec3(8, 4, 0), &middle);
    EXPECT_TRUE(near(context()->readPixel(static_cast<int>(middle.x), static_cast<int>(middle.y)),
                     Color4B(255, 255, 255, 255)));
}

} // namespace e2d::test
