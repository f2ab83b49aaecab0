/*
 * Checks how particles become textured quads: the corners, colours and indices written for them,
 * the buffers rebuilt when the pool grows, the command queued for the live ones, and the hand-over
 * of quads to a batch node. Each test runs twice, with vertex array objects and with plain
 * buffers, because the fixture turns its bool parameter into a switch held for the length of the
 * test. The tests start from one kind of emitter, still and long-lived, so that expected counts
 * follow from its emission rate and the time passed to update.
 */
#include "scene/ParticleSystemQuad.h"

#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/ParticleBatchNode.h"
#include "scene/Scene.h"
#include "support/GLCallCounter.h"
#include "support/MathPrinters.h"
#include "support/SpriteFixture.h"
#include "support/VertexArrayToggle.h"

#include <gtest/gtest.h>

#include <memory>

namespace e2d::test {
namespace {

Vec2 vertexXY(const ColorTexVertex& v)
{
    return Vec2(v.vertices.x, v.vertices.y);
}

void expectNearPoint(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "y " << actual.y;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "x " << actual.x;
}

// An emitter of white, unmoving 10-point particles that never die.
ParticleSystemQuad* stillSystem(int total)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    EXPECT_NE(system, nullptr);
    system->setLife(100);
    // One particle is due every 0.01 s, so even short updates emit, and a life of 100 s keeps them
    // from dying meanwhile.
    system->setEmissionRate(100);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setStartSize(10);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 1, 1, 1));
    return system;
}

} // namespace

class ParticleSystemQuadTest : public SpriteFixture, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // The switch is set once the base fixture is up and dropped before it goes down. In the
        // vertex array runs the pointer stays null.
        if (!GetParam())
            noVao_ = std::make_unique<WithoutVertexArrays>();
    }
    void TearDown() override
    {
        noVao_.reset();
        SpriteFixture::TearDown();
    }
    std::unique_ptr<WithoutVertexArrays> noVao_;
};

TEST_P(ParticleSystemQuadTest, SquaresTurnAndTakeTheirColour)
{
    ParticleSystemQuad* system = stillSystem(4);
    Particle p;
    p.size = 10;
    p.color = Color4F(1, 0.5f, 0, 0.5f);
    // Half a side of 5 around (5, 5) puts the corners at 0 and 10. A channel of 0.5 is 127.5 of
    // 255 and is cut to 127, not rounded up.
    system->updateQuadWithParticle(&p, Vec2(5, 5));
    const ColorTexQuad& q = system->getQuads()[0];
    EXPECT_EQ(vertexXY(q.bl), Vec2(0, 0));
    EXPECT_EQ(vertexXY(q.br), Vec2(10, 0));
    EXPECT_EQ(vertexXY(q.tl), Vec2(0, 10));
    EXPECT_EQ(vertexXY(q.tr), Vec2(10, 10));
    EXPECT_EQ(q.bl.colors, Color4B(255, 127, 0, 127));

    // A quarter turn moves each vertex one corner along; premultiplied colour.
    p.rotation = 90;
    system->setOpacityModifyRGB(true);
    // Colour is now scaled by alpha 0.5 before conversion: green 0.5 * 0.5 * 255 = 63.75 becomes
    // 63, while alpha itself stays 127. The call writes slot 0 again, which q still refers to.
    system->updateQuadWithParticle(&p, Vec2(5, 5));
    expectNearPoint(vertexXY(q.bl), Vec2(0, 10));
    expectNearPoint(vertexXY(q.br), Vec2(0, 0));
    expectNearPoint(vertexXY(q.tr), Vec2(10, 0));
    expectNearPoint(vertexXY(q.tl), Vec2(10, 10));
    EXPECT_EQ(q.tr.colors, Color4B(127, 63, 0, 127));

    // A quad takes six indices and four vertices, so slot 2 starts at index 12 with vertex 8. Its
    // two triangles share vertices 9 and 10.
    const uint16_t* slot2 = system->getIndices() + 12;
    const std::vector<uint16_t> indices(slot2, slot2 + 6);
    EXPECT_EQ(indices, (std::vector<uint16_t>{8, 9, 10, 11, 10, 9}));
}

TEST_P(ParticleSystemQuadTest, GrowingRebuildsBuffersAndShrinkingKeepsThem)
{
    ParticleSystemQuad* system = stillSystem(50);
    system->update(0.1f);
    ASSERT_GT(system->getParticleCount(), 0);
    {
        // The counter lives only in this block, so the buffers made at creation do not add to it.
        // The parameter changes the vertex array count, not the two buffer allocations.
        GLCallCounter counter;
        system->setTotalParticles(80);
        EXPECT_EQ(system->getTotalParticles(), 80);
        EXPECT_EQ(counter.count("glBufferData"), 2);
        EXPECT_EQ(counter.count("glGenVertexArraysOES"), GetParam() ? 1 : 0);
    }
    // Reset: the live particles die in the next update, and the system emits again.
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    EXPECT_EQ(system->getIndices()[79 * 6 + 1], 79 * 4 + 1);
    const ColorTexQuad* arrays = system->getQuads();
    {
        GLCallCounter counter;
        system->setTotalParticles(30);
        EXPECT_EQ(counter.count("glBufferData"), 0);
    }
    EXPECT_EQ(system->getTotalParticles(), 30);
    EXPECT_EQ(system->getQuads(), arrays);

    testing::internal::CaptureStdout();
    // With four vertices each, 16384 quads reach index 65535, the largest a uint16_t holds. A
    // larger request is cut to that count and logged.
    system->setTotalParticles(20000);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("setTotalParticles 20000 is above 16384"),
              std::string::npos);
    EXPECT_EQ(system->getTotalParticles(), 16384);
}

TEST_P(ParticleSystemQuadTest, LiveParticlesDrawAsOneCommandAndUploadOncePerUpdate)
{
    ParticleSystemQuad* system = stillSystem(8);
    Renderer* renderer = director_->getRenderer();
    // Nothing alive: nothing queued.
    system->draw(renderer, Mat4::IDENTITY, 0);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());

    system->setPosition(Vec2(300, 400));
    Scene* scene = Scene::create();
    scene->addChild(system);
    director_->runWithScene(scene);
    {
        GLCallCounter counter;
        // At one particle per 0.01 s, 0.035 s brings out three, yet their quads go up in a single
        // call.
        system->update(0.035f);
        EXPECT_EQ(counter.count("glBufferSubData"), 1);
    }
    ASSERT_EQ(system->getParticleIndex(), 3);
    system->draw(renderer, Mat4::IDENTITY, 0);
    const auto queued = renderer->describeQueuedCommands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, int(RenderCommand::Type::QUAD_COMMAND));
    renderer->clear();

    // No texture: the white 2 x 2 texture shows the particles' colour.
    EXPECT_EQ(system->getTexture(), nullptr);
    director_->mainLoop();
    EXPECT_TRUE(near(context()->readPixel(300, 400), Color4B(255, 255, 255, 255)));
    EXPECT_FALSE(near(context()->readPixel(310, 400), Color4B(255, 255, 255, 255)));
    scene->removeAllChildren();
}

TEST_P(ParticleSystemQuadTest, BatchNodeTakesTheQuadsAndBlanksDeadOnes)
{
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(makeTexture(4, 4), 8);
    ASSERT_NE(batch, nullptr);
    ParticleSystemQuad* system = stillSystem(4);
    system->setLife(0.3f);
    system->setEmissionRate(10);
    system->setBatchNode(batch);
    EXPECT_EQ(system->getQuads(), nullptr);
    EXPECT_EQ(system->getVertexBuffer(), 0u);
    // One particle is due every 0.1 s, so 0.15 s gives one. It already ages in this update, from
    // 0.3 to 0.15, which lets the 0.2 s step below kill it.
    system->update(0.15f);
    ASSERT_EQ(system->getParticleCount(), 1);
    // The reference points into the atlas, so what the next update writes to slot 0 shows through
    // it.
    const ColorTexQuad& quad = batch->getTextureAtlas()->getQuads()[0];
    EXPECT_EQ(vertexXY(quad.tr), Vec2(5, 5));
    // The particle dies: its quad collapses to the origin.
    system->setEmissionRate(0);
    system->update(0.2f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(vertexXY(quad.tr), Vec2(0, 0));

    // Leaving the batch brings back own arrays, buffers and the batch's texture.
    system->setBatchNode(nullptr);
    EXPECT_NE(system->getQuads(), nullptr);
    EXPECT_NE(system->getVertexBuffer(), 0u);
    EXPECT_EQ(system->getTexture(), batch->getTexture());
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, ParticleSystemQuadTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithVao") : std::string("BuffersOnly");
                         });

} // namespace e2d::test
