/*
 * Checks the renderer from queued commands to pixels: draw order, batching, buffer uploads, group
 * queues, clearing and depth state. A typical test builds commands over vertex data it owns, adds
 * them to the queue, calls render() and then reads the draw counters, the counted GL calls or the
 * framebuffer. The parameterised tests run twice, with and without vertex array objects, because
 * the two paths upload their data differently. The queue is given bare pointers, so a command and
 * its vertices have to stay alive until render() has run.
 */
#include "renderer/Renderer.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "renderer/BatchCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GPUInfo.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TrianglesCommand.h"
#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using e2d::BlendFunc;
using e2d::ColorTexQuad;
using e2d::ColorTexVertex;
using e2d::Renderer;

// Places the vertex at z = 0. The texture coordinates are left as constructed, and the test that
// samples a texture fills them in itself.
ColorTexVertex vertex(float x, float y, e2d::Color4B color)
{
    ColorTexVertex v;
    v.vertices = e2d::Vec3(x, y, 0.0f);
    v.colors = color;
    return v;
}

// A quad covering (x, y)-(x + w, y + h) in window pixels, origin at the bottom left.
ColorTexQuad quadAt(float x, float y, float w, float h, e2d::Color4B color)
{
    ColorTexQuad q;
    q.tl = vertex(x, y + h, color);
    q.bl = vertex(x, y, color);
    q.tr = vertex(x + w, y + h, color);
    q.br = vertex(x + w, y, color);
    return q;
}


// Renders through a renderer of its own; the parameter forces the path without vertex array
// objects by giving the configuration an extension list without them.
class RendererTest : public e2d::test::GLTest, public testing::WithParamInterface<bool>
{
protected:
    // The order matters: the configuration has to say whether vertex array objects are supported
    // before the renderer is created and sets up its GL resources.
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!GetParam())
        {
            e2d::GPUInfo info = e2d::readCurrentGPUInfo();
            // The edited list lives in a member because info.extensions is a plain pointer to its
            // characters, which has to stay valid for the whole test and not just for this
            // function.
            extensionsWithoutVAO_ = info.extensions;
            const std::string name = "GL_OES_vertex_array_object";
            // The context must list this extension: otherwise find returns npos and erase throws
            // std::out_of_range.
            extensionsWithoutVAO_.erase(extensionsWithoutVAO_.find(name), name.size());
            info.extensions = extensionsWithoutVAO_.c_str();
            e2d::Configuration::getInstance()->gatherGPUInfo(info);
            ASSERT_FALSE(e2d::Configuration::getInstance()->supportsVertexArrayObject());
        }
        e2d::Mat4 projection;
        // One unit is one pixel of the 640 x 960 view, so the coordinates given to quadAt can be
        // passed unchanged to expectColorAt.
        e2d::Mat4::createOrthographicOffCenter(0, 640, 0, 960, -1024, 1024, &projection);
        e2d::Director::getInstance()->loadMatrix(e2d::Director::MatrixStackType::PROJECTION, projection);
        renderer_ = std::make_unique<Renderer>();
        renderer_->setupGLResources();
        colorState_ = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP");
        ASSERT_NE(colorState_, nullptr);
        // The white background lets a test tell an untouched pixel from a drawn one.
        renderer_->setClearColor(e2d::Color4F(1.0f, 1.0f, 1.0f, 1.0f));
        renderer_->clear();
    }

    void TearDown() override
    {
        // The renderer goes first, while the base fixture has not yet been torn down. Reading the
        // GPU information again then undoes the shortened extension list, which would otherwise
        // stay in the shared Configuration for later tests.
        renderer_.reset();
        e2d::Configuration::getInstance()->gatherGPUInfo();
        GLTest::TearDown();
    }

    // The command gets a pointer into the caller's vector, so the vector must not be changed or
    // destroyed before render(). The command itself is held through a unique_ptr, so its address
    // in the render queue stays valid when commands_ grows.
    e2d::QuadCommand* addQuads(std::vector<ColorTexQuad>& quads, float z = 0.0f, unsigned texture = 0,
                               BlendFunc blend = BlendFunc::DISABLE)
    {
        commands_.push_back(std::make_unique<e2d::QuadCommand>());
        auto* command = static_cast<e2d::QuadCommand*>(commands_.back().get());
        command->init(z, texture, colorState_, blend, quads.data(), static_cast<int64_t>(quads.size()),
                      e2d::Mat4::IDENTITY, 0);
        renderer_->addCommand(command);
        return command;
    }

    // Alpha is not compared. The other channels may be off by 2, which leaves room for rounding
    // when colours are blended.
    void expectColorAt(int x, int y, e2d::Color4B expected)
    {
        const auto p = context()->readPixel(x, y);
        const int tolerance = 2;
        EXPECT_LE(std::abs(p.r - expected.r), tolerance) << "at " << x << "," << y;
        EXPECT_LE(std::abs(p.g - expected.g), tolerance) << "at " << x << "," << y;
        EXPECT_LE(std::abs(p.b - expected.b), tolerance) << "at " << x << "," << y;
    }

    std::string extensionsWithoutVAO_;
    std::unique_ptr<Renderer> renderer_;
    e2d::GLProgramState* colorState_ = nullptr;
    std::vector<std::unique_ptr<e2d::RenderCommand>> commands_;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(VertexArrays, RendererTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Names the two runs in the test output, which would otherwise be
                             // told apart by an index.
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

TEST_P(RendererTest, DrawsColouredQuadsAtTheirPlaces)
{
    std::vector<ColorTexQuad> red = {quadAt(10, 20, 100, 50, e2d::Color4B::RED)};
    std::vector<ColorTexQuad> blue = {quadAt(300, 600, 40, 40, e2d::Color4B::BLUE), quadAt(500, 100, 20, 30, e2d::Color4B::BLUE)};
    addQuads(red);
    addQuads(blue);
    {
        e2d::test::GLCallCounter counter;
        renderer_->render();
        // Vertex array objects and buffer mapping go together: the path without the first must not
        // use the second either.
        EXPECT_EQ(counter.count("glBindVertexArrayOES") > 0, GetParam());
        EXPECT_EQ(counter.count("glMapBufferOES") > 0, GetParam());
    }
    expectColorAt(15, 25, e2d::Color4B::RED);
    // The red quad covers x from 10 to 110 and y from 20 to 70, so (109, 69) is its last pixel and
    // (111, 25) lies just past its right edge.
    expectColorAt(109, 69, e2d::Color4B::RED);
    expectColorAt(111, 25, e2d::Color4B(255, 255, 255, 255));
    expectColorAt(320, 620, e2d::Color4B::BLUE);
    expectColorAt(510, 110, e2d::Color4B::BLUE);
    expectColorAt(5, 5, e2d::Color4B(255, 255, 255, 255));
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    // Each quad is drawn as two triangles and counts as six vertices, so the three quads of the
    // two commands give 18.
    EXPECT_EQ(renderer_->getDrawnVertices(), 18u);
}

TEST_P(RendererTest, LowerGlobalZIsDrawnFirstWhateverTheVisitOrder)
{
    std::vector<ColorTexQuad> front = {quadAt(100, 100, 50, 50, e2d::Color4B::GREEN)};
    std::vector<ColorTexQuad> back = {quadAt(100, 100, 50, 50, e2d::Color4B::RED)};
    // The front quad is added first, so plain submission order would leave red on top. Green at
    // the end shows that the global z decides.
    addQuads(front, 1.0f);
    addQuads(back, -1.0f);
    renderer_->render();
    expectColorAt(125, 125, e2d::Color4B::GREEN);
}

TEST_P(RendererTest, QuadsOfOneMaterialShareADrawCallUntilSomethingSplitsThem)
{
    struct Case
    {
        const char* name;
        unsigned secondTexture;
        BlendFunc secondBlend;
        // A custom command runs its own function, so the quads gathered before it have to be drawn
        // first. That splits the batch even when the materials are equal.
        bool customBetween;
        unsigned drawCalls;
    };
    // Every case draws the same two quads, and the variations concern only what keeps them from
    // being joined. Texture 7 merely has to differ from 0, since no pixels are read here.
    const Case cases[] = {
        {"same material", 0, BlendFunc::DISABLE, false, 1},
        {"custom command between", 0, BlendFunc::DISABLE, true, 2},
        {"other texture", 7, BlendFunc::DISABLE, false, 2},
        {"other blend", 0, BlendFunc::ALPHA_PREMULTIPLIED, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ColorTexQuad> first = {quadAt(0, 0, 10, 10, e2d::Color4B::RED)};
        std::vector<ColorTexQuad> second = {quadAt(20, 0, 10, 10, e2d::Color4B::RED)};
        e2d::CustomCommand custom;
        int customRuns = 0;
        custom.init(0.0f);
        custom.func = [&] { ++customRuns; };
        // The counters add up over frames, so they are reset for each case.
        renderer_->clearDrawStats();
        addQuads(first);
        if (c.customBetween)
            renderer_->addCommand(&custom);
        addQuads(second, 0.0f, c.secondTexture, c.secondBlend);
        renderer_->render();
        EXPECT_EQ(renderer_->getDrawnBatches(), c.drawCalls);
        // Two quads give 2 x 6 vertices however they are split, so a quad lost or drawn twice at a
        // split would show up here.
        EXPECT_EQ(renderer_->getDrawnVertices(), 12u);
        EXPECT_EQ(customRuns, c.customBetween ? 1 : 0);
        // By now render() has emptied the queue, so the commands can be destroyed without leaving
        // pointers behind.
        commands_.clear();
    }
}

TEST_P(RendererTest, FullQuadBatchFlushesAndKeepsTheMaterial)
{
    // Exactly as many quads as one batch can hold: the limit is inclusive, so the first frame
    // still needs a single draw call.
    std::vector<ColorTexQuad> many(Renderer::kMaxQuads, quadAt(0, 0, 1, 1, e2d::Color4B::RED));
    std::vector<ColorTexQuad> one = {quadAt(0, 0, 1, 1, e2d::Color4B::RED)};
    addQuads(many);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);

    renderer_->clearDrawStats();
    addQuads(many);
    // One quad past the limit. The full batch has to be flushed to make room, and the remaining
    // quad must still be drawn afterwards although the material never changes, which makes two
    // draw calls.
    addQuads(one);
    // The counter is created once the queue is filled, so it sees the calls of this render()
    // alone.
    e2d::test::GLCallCounter counter;
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(counter.count("glDrawElements"), 2);
}

TEST_P(RendererTest, CommandLargerThanABatchIsDrawnInPieces)
{
    // One and a half batches in a single command, which has to be cut into a full piece and a half
    // piece. The vertex total below shows that nothing is lost or repeated at the cut.
    const int count = Renderer::kMaxQuads + Renderer::kMaxQuads / 2;
    std::vector<ColorTexQuad> huge(static_cast<size_t>(count), quadAt(200, 200, 10, 10, e2d::Color4B::BLUE));
    addQuads(huge);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(renderer_->getDrawnVertices(), static_cast<unsigned>(count) * 6u);
    expectColorAt(205, 205, e2d::Color4B::BLUE);
}

TEST_P(RendererTest, BatchCommandDrawsItsAtlasInPlaceBetweenFlushedQuads)
{
    // A red | blue 2 x 1 texture; the atlas holds one quad of each half, half transparent.
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    e2d::Texture2D* texture = new e2d::Texture2D();
    ASSERT_TRUE(
        texture->initWithData(pixels, sizeof(pixels), e2d::Texture2D::PixelFormat::RGBA8888, 2, 1, e2d::Size(2, 1)));
    // Nearest sampling keeps the red and the blue texel from mixing, so each half of the atlas has
    // one flat colour to compare with.
    texture->setAliasedFiltering();
    e2d::TextureAtlas* atlas = new e2d::TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(texture, 4));
    // An alpha of 128 lets about half of what lies below show through, which makes the draw order
    // visible in the pixels.
    const e2d::Color4B halfWhite(255, 255, 255, 128);
    ColorTexQuad left = quadAt(0, 0, 50, 50, halfWhite);
    ColorTexQuad right = quadAt(50, 0, 50, 50, halfWhite);
    // The second coordinate runs from 0 at the top of the quad to 1 at its bottom, and 0.5 in the
    // first is the border between the two texels.
    left.tl.texCoords = {0.0f, 0.0f};
    left.bl.texCoords = {0.0f, 1.0f};
    left.tr.texCoords = {0.5f, 0.0f};
    left.br.texCoords = {0.5f, 1.0f};
    right.tl.texCoords = {0.5f, 0.0f};
    right.bl.texCoords = {0.5f, 1.0f};
    right.tr.texCoords = {1.0f, 0.0f};
    right.br.texCoords = {1.0f, 1.0f};
    atlas->updateQuad(&left, 0);
    atlas->updateQuad(&right, 1);

    // The atlas sits at (200, 300) through the command's matrix. A green quad submitted before
    // it lies under its left half, one submitted after it over the right half's right part,
    // and a positive-z quad over its top.
    std::vector<ColorTexQuad> under = {quadAt(190, 310, 40, 20, e2d::Color4B::GREEN)};
    std::vector<ColorTexQuad> over = {quadAt(280, 300, 40, 20, e2d::Color4B::GREEN)};
    std::vector<ColorTexQuad> above = {quadAt(200, 340, 100, 20, e2d::Color4B::BLUE)};
    // Added first although it is drawn last, so its place comes from its z and not from the order
    // of submission.
    addQuads(above, 1.0f);
    addQuads(under);
    e2d::GLProgram* program =
        e2d::GLProgramCache::getInstance()->getGLProgram(e2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(program, nullptr);
    e2d::Mat4 moved;
    e2d::Mat4::createTranslation(200, 300, 0, &moved);
    e2d::BatchCommand batch;
    batch.init(0.0f, program, BlendFunc::ALPHA_NON_PREMULTIPLIED, atlas, moved, 0);
    EXPECT_EQ(batch.getTextureId(), texture->getName());
    renderer_->addCommand(&batch);
    addQuads(over);

    // The listing has to be taken before render(), which empties the queue.
    const auto listed = renderer_->describeQueuedCommands();
    ASSERT_EQ(listed.size(), 4u);
    // The expected draw order is under, batch, over, above. Type 1 is a quad command and 3 a batch
    // command.
    const int types[] = {1, 3, 1, 1};
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].type, types[i]) << i;
    // The atlas has room for four quads but holds two, and only those count: 2 x 4 vertices.
    EXPECT_EQ(listed[1].vertexCount, 8);
    // The quads before and after the batch have the same material, so it is only the batch between
    // them that keeps them from sharing a draw call.
    EXPECT_EQ(listed[0].materialId, listed[2].materialId);

    {
        e2d::test::GLCallCounter counter;
        renderer_->render();
        // The quads before the batch are flushed before it: under, atlas, over, above.
        EXPECT_EQ(counter.count("glDrawElements"), 4);
    }
    // One less than the number of draw calls: the three quad draws are counted, the atlas draw is
    // not.
    EXPECT_EQ(renderer_->getDrawnBatches(), 3u);
    // Half-transparent texels over white; the green under the left half shows through it.
    expectColorAt(205, 305, e2d::Color4B(255, 127, 127, 255));
    expectColorAt(260, 305, e2d::Color4B(127, 127, 255, 255));
    // Red at alpha 128 over the green quad gives 255 x 128 / 255 = 128 red and 255 x 127 / 255 =
    // 127 green, which is within the tolerance.
    expectColorAt(215, 315, e2d::Color4B(127, 127, 0, 255));
    expectColorAt(290, 310, e2d::Color4B::GREEN);
    expectColorAt(250, 345, e2d::Color4B::BLUE);
    // This point is left of the atlas, which starts at x = 200, and below the green quad, which
    // starts at y = 310, so it is still background.
    expectColorAt(195, 305, e2d::Color4B(255, 255, 255, 255));
    safeReleaseNull(atlas);
    safeReleaseNull(texture);
}

TEST_P(RendererTest, TrianglesBatchAndDropAnIncompleteTriangle)
{
    std::vector<ColorTexVertex> verts = {vertex(300, 300, e2d::Color4B::GREEN), vertex(340, 300, e2d::Color4B::GREEN), vertex(300, 340, e2d::Color4B::GREEN),
                                         vertex(340, 340, e2d::Color4B::GREEN)};
    // The first six indices form two triangles that make up a square. The seventh cannot complete
    // a third one and has to be dropped, which leaves an index count of 6.
    std::vector<unsigned short> indices = {0, 1, 2, 3, 2, 1, 0};
    e2d::TrianglesCommand::Triangles triangles;
    triangles.verts = verts.data();
    triangles.indices = indices.data();
    triangles.vertCount = 4;
    triangles.indexCount = 7;
    e2d::TrianglesCommand first;
    e2d::TrianglesCommand second;
    first.init(0.0f, 0, colorState_, BlendFunc::DISABLE, triangles, e2d::Mat4::IDENTITY, 0);
    e2d::Mat4 moved;
    e2d::Mat4::createTranslation(100, 0, 0, &moved);
    // The copy has the same material but another matrix. For both to fit one draw call, the matrix
    // must be applied to the vertices beforehand, and the second command's indices must point past
    // the four vertices of the first.
    second.init(0.0f, 0, colorState_, BlendFunc::DISABLE, triangles, moved, 0);
    EXPECT_EQ(first.getIndexCount(), 6);
    renderer_->addCommand(&first);
    renderer_->addCommand(&second);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    // The counter goes by indices: 2 x 6 = 12, although only 2 x 4 = 8 distinct vertices are sent.
    EXPECT_EQ(renderer_->getDrawnVertices(), 12u);
    expectColorAt(320, 320, e2d::Color4B::GREEN);
    expectColorAt(420, 320, e2d::Color4B::GREEN);
    // The squares cover x from 300 to 340 and from 400 to 440, so 380 lies in the gap between
    // them.
    expectColorAt(380, 320, e2d::Color4B(255, 255, 255, 255));
}

TEST_P(RendererTest, TrianglesDrawWithTheIndicesOfTheirFrameAndUnchangedIndicesAreNotSentAgain)
{
    // A 40 x 40 square at (300, 300) split along its diagonal: {0, 1, 2} is its lower-left
    // half, {3, 2, 1} its upper-right half. Each step is one frame; indices that match what the
    // GL buffer already holds must still draw, and changed ones (same count, same place, or
    // past what was sent) must replace them.
    const e2d::Color4B green = e2d::Color4B::GREEN;
    std::vector<ColorTexVertex> verts = {vertex(300, 300, green), vertex(340, 300, green), vertex(300, 340, green),
                                         vertex(340, 340, green)};
    std::vector<unsigned short> lowerLeft = {0, 1, 2};
    std::vector<unsigned short> upperRight = {3, 2, 1};
    std::vector<ColorTexQuad> elsewhere = {quadAt(10, 10, 10, 10, e2d::Color4B::BLUE)};
    struct Draw
    {
        std::vector<unsigned short>* indices;
        float dx;        // moved right by this much
        bool quadBefore; // a quad command first, so the triangles start a batch of their own
    };
    struct Step
    {
        const char* name;
        std::vector<Draw> draws;
        int batches; // each sends its vertices with one glBufferData (an orphaning one with vertex arrays)
        // How many batches also have to send their indices, on top of the vertex upload that every
        // batch makes.
        int indexUploads;
    };
    // The steps build on one another and cannot be reordered: each starts with the index buffer as
    // the previous frame left it. The third repeats the indices of the second and so sends none.
    // In the last, the quad command splits the triangles into separate draws, giving three vertex
    // uploads and two index uploads, five calls in all.
    const Step steps[] = {
        {"first frame", {{&lowerLeft, 0, false}}, 1, 1},
        {"same count, other indices", {{&upperRight, 0, false}}, 1, 1},
        {"unchanged", {{&upperRight, 0, false}}, 1, 0},
        {"a second command past what was sent", {{&upperRight, 0, false}, {&lowerLeft, 100, false}}, 1, 1},
        {"two batches of one frame, each its own indices", {{&lowerLeft, 0, false}, {&upperRight, 100, true}}, 3, 2},
    };
    const e2d::Color4B white(255, 255, 255, 255);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Wipes the pixels of the previous step but leaves the GL index buffer alone, which the
        // step with unchanged indices relies on.
        renderer_->clear();
        // Sized in advance, because the renderer is given the addresses of the elements and
        // growing the vector would move them.
        std::vector<e2d::TrianglesCommand> commands(step.draws.size());
        for (size_t i = 0; i < step.draws.size(); ++i)
        {
            const Draw& draw = step.draws[i];
            if (draw.quadBefore)
                addQuads(elsewhere);
            e2d::TrianglesCommand::Triangles triangles;
            triangles.verts = verts.data();
            triangles.indices = draw.indices->data();
            triangles.vertCount = static_cast<int64_t>(verts.size());
            triangles.indexCount = static_cast<int64_t>(draw.indices->size());
            e2d::Mat4 moved;
            e2d::Mat4::createTranslation(draw.dx, 0, 0, &moved);
            commands[i].init(0.0f, 0, colorState_, BlendFunc::DISABLE, triangles, moved, 0);
            renderer_->addCommand(&commands[i]);
        }
        e2d::test::GLCallCounter counter;
        renderer_->render();
        // Vertices and indices are sent with the same GL call, so only their sum can be checked. A
        // needless index upload makes it too large, a missing one too small.
        EXPECT_EQ(counter.count("glBufferData"), step.batches + step.indexUploads);
        for (const Draw& draw : step.draws)
        {
            const int x = static_cast<int>(draw.dx);
            // Tells which half was drawn by the address of its index vector. Of the two points,
            // (305, 305) lies in the lower-left half and (335, 335) in the upper-right one, so
            // drawing with stale indices would colour the wrong point.
            const bool lower = draw.indices == &lowerLeft;
            expectColorAt(305 + x, 305, lower ? green : white);
            expectColorAt(335 + x, 335, lower ? white : green);
        }
        commands_.clear();
    }
}

TEST_P(RendererTest, OversizeTrianglesCommandIsSkippedWithALogLine)
{
    e2d::TrianglesCommand::Triangles triangles;
    // One vertex more than a batch can hold. The three indices would fit easily, so the vertex
    // count alone causes the command to be skipped.
    std::vector<ColorTexVertex> verts(Renderer::kVboSize + 1);
    std::vector<unsigned short> indices(3, 0);
    triangles.verts = verts.data();
    triangles.indices = indices.data();
    triangles.vertCount = static_cast<int64_t>(verts.size());
    triangles.indexCount = 3;
    e2d::TrianglesCommand command;
    command.init(0.0f, 0, colorState_, BlendFunc::DISABLE, triangles, e2d::Mat4::IDENTITY, 0);
    renderer_->addCommand(&command);
    testing::internal::CaptureStdout();
    renderer_->render();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("exceeds one batch; skipped"), std::string::npos) << log;
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
}

TEST(RendererQueue, FrameBeforeGLSetupDrawsNothingAndKeepsNothing)
{
    Renderer renderer; // no GL resources: needs no context
    std::vector<ColorTexQuad> quads = {quadAt(0, 0, 1, 1, e2d::Color4B::RED)};
    e2d::QuadCommand command;
    command.init(0.0f, 0, nullptr, BlendFunc::DISABLE, quads.data(), 1, e2d::Mat4::IDENTITY, 0);
    renderer.addCommand(&command);
    EXPECT_EQ(renderer.describeQueuedCommands().size(), 1u);
    // Nothing can be drawn without GL resources, but the queue has to be emptied all the same, or
    // it would keep a pointer to a command that lives on this test's stack.
    renderer.render();
    EXPECT_TRUE(renderer.describeQueuedCommands().empty());
    EXPECT_EQ(renderer.getDrawnBatches(), 0u);
}

TEST(RendererQueue, ListsCommandsInDrawOrderWithGroupsInPlace)
{
    // A group command takes its queue id without being given a renderer, so the test uses the
    // director's renderer, whose manager hands out those ids.
    Renderer* renderer = e2d::Director::getInstance()->getRenderer();
    std::vector<ColorTexQuad> quads = {quadAt(0, 0, 1, 1, e2d::Color4B::RED), quadAt(0, 0, 1, 1, e2d::Color4B::RED)};
    e2d::QuadCommand zero;
    e2d::QuadCommand negative;
    e2d::QuadCommand positive;
    e2d::QuadCommand inGroup;
    e2d::GroupCommand group;
    e2d::CustomCommand custom;
    zero.init(0.0f, 1, nullptr, BlendFunc::DISABLE, quads.data(), 2, e2d::Mat4::IDENTITY, 0);
    positive.init(5.0f, 2, nullptr, BlendFunc::DISABLE, quads.data(), 1, e2d::Mat4::IDENTITY, 0);
    negative.init(-3.0f, 1, nullptr, BlendFunc::DISABLE, quads.data(), 1, e2d::Mat4::IDENTITY, 0);
    inGroup.init(0.0f, 1, nullptr, BlendFunc::DISABLE, quads.data(), 1, e2d::Mat4::IDENTITY, 0);
    group.init(0.0f);
    custom.init(-3.0f);

    renderer->addCommand(&positive);
    renderer->addCommand(&zero);
    renderer->addCommand(&group);
    // What is added between pushGroup and popGroup goes into the group's own queue. The group
    // command itself stays in queue 0 and marks the place where the contents of that queue are
    // drawn.
    renderer->pushGroup(group.getRenderQueueId());
    renderer->addCommand(&inGroup);
    renderer->popGroup();
    renderer->addCommand(&negative);
    renderer->addCommand(&custom);

    const auto listed = renderer->describeQueuedCommands();
    struct Expected
    {
        int type;
        float z;
        int64_t vertices;
        int queue;
    };
    // Sorted by z, with equal values kept in the order they were added: at -3 the quad comes
    // before the custom command. At zero the group entry, type 4, is followed directly by the quad
    // from its queue. Each quad counts four vertices, so the command with two quads lists 8.
    const Expected expected[] = {
        {1, -3.0f, 4, 0}, {2, -3.0f, 0, 0}, {1, 0.0f, 8, 0}, {4, 0.0f, 0, 0}, {1, 0.0f, 4, group.getRenderQueueId()},
        {1, 5.0f, 4, 0},
    };
    ASSERT_EQ(listed.size(), std::size(expected));
    for (size_t i = 0; i < listed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].type, expected[i].type);
        EXPECT_EQ(listed[i].globalOrder, expected[i].z);
        EXPECT_EQ(listed[i].vertexCount, expected[i].vertices);
        EXPECT_EQ(listed[i].queueId, expected[i].queue);
    }
    // Entries 0 and 2 both use texture 1 and entry 5 uses texture 2; everything else that goes
    // into their material is equal.
    EXPECT_EQ(listed[0].materialId, listed[2].materialId);
    EXPECT_NE(listed[0].materialId, listed[5].materialId);
    // This renderer is shared and the queued commands are locals, so the queue has to be empty
    // before the test returns.
    renderer->render();
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
}

TEST_P(RendererTest, ClearUsesTheClearColourAndLeavesDepthWritesOff)
{
    renderer_->setClearColor(e2d::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    renderer_->clear();
    expectColorAt(0, 0, e2d::Color4B::BLUE);
    // Together with (0, 0) this is the opposite corner of the view, so the clear has to reach all
    // the way across.
    expectColorAt(639, 959, e2d::Color4B::BLUE);
    GLboolean depthWrite = GL_TRUE;
    e2d::gl::GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_FALSE);
    // The recorded state has to agree with what GL itself reports above.
    EXPECT_FALSE(e2d::RenderState::StateBlock::getDefault()->isDepthWrite());
}

TEST_P(RendererTest, DepthTestFor2DAppliesToTheZeroListAndTheStateIsRestoredAfterwards)
{
    renderer_->setDepthTestFor2D(true);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLint function = 0;
    e2d::gl::GetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, GL_LEQUAL);
    // Moves the GL state away from what setDepthTestFor2D left. render() then has to switch the
    // depth test on by itself for the zero list, and to put both of these values back afterwards.
    e2d::gl::Disable(GL_DEPTH_TEST);
    e2d::gl::Enable(GL_CULL_FACE);

    bool depthOnWhileDrawing = false;
    e2d::CustomCommand probe;
    probe.init(0.0f);
    // Runs while the zero list is being drawn, which is the only moment when the renderer's
    // temporary depth state can be seen from outside.
    probe.func = [&] { depthOnWhileDrawing = e2d::gl::IsEnabled(GL_DEPTH_TEST) == GL_TRUE; };
    renderer_->addCommand(&probe);
    renderer_->render();
    EXPECT_TRUE(depthOnWhileDrawing);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_CULL_FACE), GL_TRUE);
    e2d::gl::Disable(GL_CULL_FACE);
    renderer_->setDepthTestFor2D(false);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_DEPTH_TEST), GL_FALSE);
}

TEST(GroupCommandManager, ReleasedIdsAreReusedLastReleasedFirst)
{
    auto* manager = e2d::Director::getInstance()->getRenderer()->getGroupCommandManager();
    const int a = manager->acquireQueueId();
    const int b = manager->acquireQueueId();
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0);
    // The ids work as a stack: a is released first and b second, so b comes back before a.
    manager->releaseQueueId(a);
    manager->releaseQueueId(b);
    EXPECT_EQ(manager->acquireQueueId(), b);
    EXPECT_EQ(manager->acquireQueueId(), a);
    // A group command gives its id back and takes one again on init: normally the same one.
    e2d::GroupCommand group;
    const int id = group.getRenderQueueId();
    group.init(1.0f);
    EXPECT_EQ(group.getRenderQueueId(), id);
    // Both ids were taken again above. The manager is shared with other tests, so they are
    // returned here.
    manager->releaseQueueId(a);
    manager->releaseQueueId(b);
}
