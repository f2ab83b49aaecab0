/*
 * Checks the triangles that a DrawNode builds from polygons, how its vertex store grows, and what
 * its draw call hands to the renderer and to GL. The geometry tests read the node's own vertex
 * array and draw no frame. The queue test calls draw and Renderer::render by hand, to see the
 * command before it is consumed. The parameterised test puts a node in a running scene, counts the
 * GL calls of two frames and reads pixels back, with and without vertex array objects.
 */
#include "scene/DrawNode.h"

#include "core/Configuration.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "support/GLCallCounter.h"
#include "support/SpriteFixture.h"
#include "support/VertexArrayToggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace e2d::test {
namespace {

// Corners run counter-clockwise from the origin, 40 wide and 30 high; the expected fan and the
// pixel positions below are worked out from this order and size.
const Vec2 kRect[] = {Vec2(0, 0), Vec2(40, 0), Vec2(40, 30), Vec2(0, 30)};
// Red with zero alpha: a border of this colour has to count as no border, whatever its width.
const Color4F kClear(1, 0, 0, 0);

} // namespace

using DrawNodeTest = SpriteFixture;

TEST_F(DrawNodeTest, PolygonVertexCounts)
{
    struct Case { const char* name; float width; Color4F border; int vertices; };
    // A fill of n points takes n - 2 triangles, so 4 points give 2 x 3 = 6 vertices. A visible
    // border adds 6 vertices for each of the 4 edges: 6 + 24 = 30.
    const Case kCases[] = {
        {"fill only", 0, Color4F::RED, 6},
        {"opaque border", 1, Color4F::RED, 30},
        {"transparent border", 5, kClear, 6},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        DrawNode* node = DrawNode::create();
        ASSERT_NE(node, nullptr);
        node->drawPolygon(kRect, 4, Color4F::GREEN, c.width, c.border);
        EXPECT_EQ(node->getTriangleVertexCount(), c.vertices);
    }
    DrawNode* node = DrawNode::create();
    node->drawPolygon(kRect, 4, Color4F::GREEN, 0, Color4F::RED);
    const TexturedVertex2D* v = node->getTriangleVertices();
    // The fill is a fan around the first corner: triangles 0-1-2 and 0-2-3.
    const Vec2 expected[] = {kRect[0], kRect[1], kRect[2], kRect[0], kRect[2], kRect[3]};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i].vertices, expected[i]) << i;
    // Colours are stored as bytes, so the float green of 1.0 becomes 255.
    EXPECT_EQ(v[0].colors, Color4B(0, 255, 0, 255));
}

TEST_F(DrawNodeTest, CapacityGrowsByTheLargerOfItselfAndTheRequest)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTriangleCapacity(), 512);
    // 202 points without an outline add 3 x 200 = 600 vertices.
    std::vector<Vec2> fan;
    // Steps of 0.03 radians end at 201 x 0.03 = 6.03, just short of a full turn, so no point
    // repeats.
    for (int i = 0; i < 202; ++i)
        fan.emplace_back(std::cos(i * 0.03f) * 50, std::sin(i * 0.03f) * 50);
    node->drawPolygon(fan.data(), int(fan.size()), Color4F::GREEN, 0, Color4F::RED);
    EXPECT_EQ(node->getTriangleVertexCount(), 600);
    // The store grows by max(512, 600): 512 + 600 = 1112. Plain doubling would give 1024.
    EXPECT_EQ(node->getTriangleCapacity(), 1112);
    // clear keeps the capacity.
    node->clear();
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    EXPECT_EQ(node->getTriangleCapacity(), 1112);
}

TEST_F(DrawNodeTest, DegenerateInputAddsNothingOrStaysFinite)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    // Rejected input is reported on stdout, so the capture has to start before the first bad call.
    testing::internal::CaptureStdout();
    // Two points fall short of the minimum of three; the next call has enough points by count but
    // a null array.
    node->drawPolygon(kRect, 2, Color4F::GREEN, 1, Color4F::RED);
    node->drawPolygon(nullptr, 4, Color4F::GREEN, 1, Color4F::RED);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DrawNode: drawPolygon needs at least 3 points"),
              std::string::npos);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);

    // A 180 degree turn at (20, 0) and a zero-length edge at (0, 0).
    struct Case { const char* name; std::vector<Vec2> points; };
    const Case kCases[] = {
        {"hairpin", {Vec2(0, 0), Vec2(20, 0), Vec2(10, 0)}},
        {"repeated point", {Vec2(0, 0), Vec2(0, 0), Vec2(20, 0), Vec2(20, 20)}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The node is shared by the cases, so the count must start from zero again.
        node->clear();
        node->drawPolygon(c.points.data(), int(c.points.size()), Color4F::GREEN, 2, Color4F::RED);
        // Fill and border together: 3 x (3n - 2) gives 21 vertices for 3 points and 30 for 4.
        // Degenerate corners are not dropped from the count.
        ASSERT_EQ(node->getTriangleVertexCount(), 3 * (3 * int(c.points.size()) - 2));
        for (int i = 0; i < node->getTriangleVertexCount(); ++i)
        {
            const TexturedVertex2D& v = node->getTriangleVertices()[i];
            EXPECT_TRUE(std::isfinite(v.vertices.x) && std::isfinite(v.vertices.y)) << i;
            EXPECT_TRUE(std::isfinite(v.texCoords.u) && std::isfinite(v.texCoords.v)) << i;
        }
    }
}

TEST_F(DrawNodeTest, ClearedNodeQueuesNothing)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    Renderer* renderer = director_->getRenderer();
    node->drawPolygon(kRect, 4, Color4F::GREEN, 0, Color4F::RED);
    // Calling draw directly queues the command without a frame, so the queue can be inspected.
    node->draw(renderer, Mat4::IDENTITY, 0);
    ASSERT_EQ(renderer->describeQueuedCommands().size(), 1u);
    EXPECT_EQ(renderer->describeQueuedCommands()[0].type, int(RenderCommand::Type::CUSTOM_COMMAND));
    // Rendering empties the queue; otherwise the first command would still be there at the last
    // check.
    renderer->render();
    node->clear();
    node->draw(renderer, Mat4::IDENTITY, 0);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
}

// The parameter tells whether vertex array objects stay available (true) or are switched off
// (false).
class DrawNodePathTest : public SpriteFixture, public testing::WithParamInterface<bool>
{
};

TEST_P(DrawNodePathTest, GreenRectangleReadsBackAndUploadsOnlyWhenChanged)
{
    // Held to the end of the test, so the node is created and drawn under the same setting.
    std::unique_ptr<WithoutVertexArrays> noVao;
    if (!GetParam())
        noVao = std::make_unique<WithoutVertexArrays>();
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    node->setPosition(Vec2(100, 200));
    node->drawPolygon(kRect, 4, Color4F::GREEN, 0, Color4F::RED);
    Scene* scene = Scene::create();
    scene->addChild(node);
    director_->runWithScene(scene);

    GLCallCounter counter;
    director_->mainLoop();
    // Neither path may generate a vertex array during the frame.
    EXPECT_EQ(counter.count("glGenVertexArraysOES"), 0);
    EXPECT_EQ(counter.count("glBufferData"), 1);
    EXPECT_EQ(counter.count("glDrawArrays"), 1);
    // The rectangle covers x 100..140 and y 200..230. The first two points lie inside, at the
    // middle and near the top left corner; the other two lie 5 pixels past the right and top
    // edges.
    EXPECT_TRUE(near(context()->readPixel(120, 215), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(context()->readPixel(101, 229), Color4B(0, 255, 0, 255)));
    EXPECT_FALSE(near(context()->readPixel(145, 215), Color4B(0, 255, 0, 255)));
    EXPECT_FALSE(near(context()->readPixel(120, 235), Color4B(0, 255, 0, 255)));

    // An unchanged node draws again without uploading.
    counter.reset();
    director_->mainLoop();
    EXPECT_EQ(counter.count("glBufferData"), 0);
    EXPECT_EQ(counter.count("glDrawArrays"), 1);
    director_->getRunningScene()->removeAllChildren();
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, DrawNodePathTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Readable suffixes take the place of the default index in the test
                             // names; gtest allows no spaces or dashes here.
                             return info.param ? std::string("WithVao") : std::string("BuffersOnly");
                         });

} // namespace e2d::test
