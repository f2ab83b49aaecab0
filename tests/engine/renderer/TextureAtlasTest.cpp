/*
 * Draws quads from an atlas into an offscreen framebuffer and checks the pixels read back, the
 * quad array, and the GL uploads and draw calls that result. The tests run twice, with and without
 * vertex array objects. The fixture supplies a projection of one unit per pixel, a two-texel
 * texture and an atlas of ten quads, so a test places quads in window coordinates, applies the
 * program, draws and compares colours. The last test turns to the default framebuffer object and
 * the GL clear values. Shared state that is changed, such as the extension list and the draw
 * function pointer, is put back afterwards.
 */
#include "renderer/TextureAtlas.h"

#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GPUInfo.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// A quad covering (x, y)-(x + w, y + h) in window pixels, sampling texture columns u0 to u1.
ColorTexQuad quadAt(float x, float y, float w, float h, float u0, float u1)
{
    const Color4B white(255, 255, 255, 255);
    ColorTexQuad q;
    q.tl = {Vec3(x, y + h, 0), white, {u0, 0}};
    q.bl = {Vec3(x, y, 0), white, {u0, 1}};
    q.tr = {Vec3(x + w, y + h, 0), white, {u1, 0}};
    q.br = {Vec3(x + w, y, 0), white, {u1, 1}};
    return q;
}

// Quads that tell themselves apart by their first vertex's x.
ColorTexQuad tagged(float x)
{
    return quadAt(x, 0, 1, 1, 0, 1);
}

// One recorded glDrawElements call: count is in indices, not quads, and offset is in bytes.
struct DrawCall
{
    GLsizei count;
    size_t offset;
};
// The GL table holds plain function pointers, which cannot carry a context, so the recorder keeps
// its calls and the function it forwards to in globals. A test must save the original pointer
// before installing the recorder.
std::vector<DrawCall> gDrawCalls;
decltype(GLFunctions::DrawElements) gOriginalDrawElements = nullptr;
void GL_APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // With an element buffer bound, GL reads the last argument as a byte offset into that buffer
    // rather than as an address, which is why it is stored as a number.
    gDrawCalls.push_back({count, reinterpret_cast<size_t>(indices)});
    gOriginalDrawElements(mode, count, type, indices);
}

// Draws atlases of a red | blue 2 × 1 texture into the headless framebuffer; the parameter
// says whether vertex array objects are used.
class TextureAtlasTest : public GLTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        // The run without vertex arrays removes the extension's name from the reported list and
        // has Configuration read its capabilities again. This happens before the atlas is created,
        // so the atlas is built and drawn under the reduced list. The driver must report the
        // extension, since erase throws when find returns npos.
        if (!GetParam())
        {
            GPUInfo info = readCurrentGPUInfo();
            extensions_ = info.extensions;
            const std::string name = "GL_OES_vertex_array_object";
            extensions_.erase(extensions_.find(name), name.size());
            info.extensions = extensions_.c_str();
            Configuration::getInstance()->gatherGPUInfo(info);
        }
        // Maps one unit to one pixel of a 640 × 960 window with the origin at the bottom left, so
        // quad positions and readPixel positions use the same numbers.
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, 640, 0, 960, -1024, 1024, &projection);
        Director::getInstance()->loadMatrix(Director::MatrixStackType::PROJECTION, projection);
        // Two RGBA texels: u from 0 to 0.5 is red and u from 0.5 to 1 is blue.
        const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
        texture_ = new Texture2D();
        ASSERT_TRUE(texture_->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 2, 1, Size(2, 1)));
        // Nearest sampling keeps each half of the texture a solid colour, with no blend where the
        // texels meet.
        texture_->setAliasedFiltering();
        atlas_ = new TextureAtlas();
        ASSERT_TRUE(atlas_->initWithTexture(texture_, 10));
        // The white background is what tests expect wherever no quad was drawn.
        gl::ClearColor(1, 1, 1, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // Either pointer can still be null here, because SetUp may stop before creating the
        // object.
        safeReleaseNull(atlas_);
        safeReleaseNull(texture_);
        // Configuration is shared by all tests, so the real extension list is read back before
        // another test depends on it.
        Configuration::getInstance()->gatherGPUInfo();
        GLTest::TearDown();
    }

    void useProgram()
    {
        GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(state, nullptr);
        state->apply(Mat4::IDENTITY);
    }

    // Allows each channel to be off by 2 for rounding and ignores alpha, so a test that cares
    // about alpha must read it itself.
    void expectColorAt(int x, int y, Color4B expected)
    {
        const auto p = context()->readPixel(x, y);
        EXPECT_NEAR(p.r, expected.r, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p.g, expected.g, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p.b, expected.b, 2) << "at " << x << "," << y;
    }

    // Owns the text that info.extensions points to, and as a member it outlives SetUp.
    std::string extensions_;
    Texture2D* texture_ = nullptr;
    TextureAtlas* atlas_ = nullptr;
};


} // namespace

INSTANTIATE_TEST_SUITE_P(VertexArrays, TextureAtlasTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

TEST_P(TextureAtlasTest, QuadsAreDrawnWhereTheyLie)
{
    const ColorTexQuad red = quadAt(10, 10, 50, 50, 0.0f, 0.5f);
    const ColorTexQuad blue = quadAt(100, 10, 50, 50, 0.5f, 1.0f);
    const ColorTexQuad moved = quadAt(300, 300, 20, 20, 0.5f, 1.0f);
    // Writing at an index past the current total raises the total, so these two updates alone
    // leave two quads to draw.
    atlas_->updateQuad(&red, 0);
    atlas_->updateQuad(&blue, 1);
    useProgram();
    atlas_->drawAll();
    // (35, 35) and (125, 35) are the centres of the two quads, while x = 80 lies in the gap
    // between 60 and 100.
    expectColorAt(35, 35, Color4B::RED);
    expectColorAt(125, 35, Color4B::BLUE);
    expectColorAt(80, 35, Color4B::WHITE);

    // An edit after a draw reaches the GL copy at the next draw.
    atlas_->updateQuad(&moved, 1);
    // Without this clear, the blue pixels of the first draw would remain at (125, 35) and hide
    // whether the quad really moved.
    gl::Clear(GL_COLOR_BUFFER_BIT);
    atlas_->drawAll();
    expectColorAt(310, 310, Color4B::BLUE);
    expectColorAt(125, 35, Color4B::WHITE);
    EXPECT_EQ(atlas_->getDescription(), "<TextureAtlas | totalQuads = 2>");
}

TEST_P(TextureAtlasTest, UploadsOnlyWhenChangedAndDrawsTheAskedRange)
{
    for (int i = 0; i < 6; ++i)
    {
        const ColorTexQuad quad = quadAt(float(i * 20), 0, 10, 10, 0, 1);
        atlas_->updateQuad(&quad, i);
    }
    useProgram();
    GLFunctions& functions = glFunctions();
    gOriginalDrawElements = functions.DrawElements;
    functions.DrawElements = recordDrawElements;
    gDrawCalls.clear();
    int uploads = 0;
    {
        GLCallCounter counter;
        // The arguments are the number of quads, then the first quad. Drawing the same range twice
        // without an edit must upload the vertices just once.
        atlas_->drawRange(3, 2);
        atlas_->drawRange(3, 2);
        uploads = counter.count(GetParam() ? "glMapBufferOES" : "glBufferSubData");
    }
    // Restored ahead of the assertions, because a failing ASSERT returns at once and would leave
    // the recorder installed for later tests.
    functions.DrawElements = gOriginalDrawElements;
    EXPECT_EQ(uploads, 1);
    ASSERT_EQ(gDrawCalls.size(), 2u);
    // Three quads of 6 indices make 18. Skipping two quads skips 2 × 6 indices of 2 bytes, hence
    // offset 24.
    EXPECT_EQ(gDrawCalls[0].count, 18);
    EXPECT_EQ(gDrawCalls[0].offset, 24u);
}

TEST_P(TextureAtlasTest, EditingQuadsByIndex)
{
    const ColorTexQuad q9 = tagged(9);
    // Updating index 9 of an empty atlas sets the total to 9 + 1, counting the untouched slots
    // before it.
    atlas_->updateQuad(&q9, 9);
    EXPECT_EQ(atlas_->getTotalQuads(), 10);

    atlas_->clearQuads();
    for (int i = 0; i < 3; ++i)
    {
        const ColorTexQuad quad = tagged(float(i));
        atlas_->insertQuad(&quad, i);
    }
    const ColorTexQuad front = tagged(7);
    atlas_->insertQuad(&front, 0); // 7 0 1 2
    atlas_->removeQuad(3);         // the last: only the total shrinks
    EXPECT_EQ(atlas_->getTotalQuads(), 3);
    atlas_->removeQuad(0); // 0 1
    EXPECT_EQ(atlas_->getTotalQuads(), 2);
    EXPECT_EQ(atlas_->getQuads()[0].tl.vertices.x, 0.0f);
    EXPECT_EQ(atlas_->getQuads()[1].tl.vertices.x, 1.0f);

    // Each index is just out of bounds for its call or leaves a gap: 10 equals the capacity, 2
    // equals the total, and inserting at 5 would skip slots 2 to 4. All three calls must log and
    // leave the total alone.
    testing::internal::CaptureStdout();
    atlas_->updateQuad(&front, 10);
    atlas_->removeQuad(2);
    atlas_->insertQuad(&front, 5);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("updateQuad: index 10 outside the capacity 10"), std::string::npos);
    EXPECT_NE(output.find("removeQuad: index 2 outside the 2 quads"), std::string::npos);
    EXPECT_NE(output.find("insertQuad: index 5 with 2 of 10 quads used"), std::string::npos);
    EXPECT_EQ(atlas_->getTotalQuads(), 2);
}

TEST_P(TextureAtlasTest, ResizingKeepsQuadsUpToTheNewCapacity)
{
    for (int i = 0; i < 8; ++i)
    {
        const ColorTexQuad quad = tagged(float(i));
        atlas_->updateQuad(&quad, i);
    }
    ASSERT_TRUE(atlas_->resizeCapacity(5));
    // Shrinking from 8 quads to a capacity of 5 also cuts the total to 5. After growing to 20,
    // quad 4 must have survived and the new slots must read as zero.
    EXPECT_EQ(atlas_->getCapacity(), 5);
    EXPECT_EQ(atlas_->getTotalQuads(), 5);
    ASSERT_TRUE(atlas_->resizeCapacity(20));
    EXPECT_EQ(atlas_->getQuads()[4].tl.vertices.x, 4.0f);
    EXPECT_EQ(atlas_->getQuads()[19].tl.vertices.x, 0.0f);
    const ColorTexQuad red = quadAt(10, 10, 50, 50, 0.0f, 0.5f);
    atlas_->updateQuad(&red, 19);
    useProgram();
    // Draws only quad 19, the last slot, which works only if the index data was extended along
    // with the capacity.
    atlas_->drawRange(1, 19);
    expectColorAt(35, 35, Color4B::RED);
    testing::internal::CaptureStdout();
    // The limit is 16384 quads, whose 4 × 16384 = 65536 vertices are the most that 16-bit indices
    // can address.
    EXPECT_FALSE(atlas_->resizeCapacity(TextureAtlas::kMaxCapacity + 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("capacity 16385 is outside"), std::string::npos);
}

TEST_P(TextureAtlasTest, DefaultFramebufferIsClearedToOpaqueBlack)
{
    AutoreleasePool pool;
    EXPECT_EQ(experimental::FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);
    // The view is only tested for presence.
    int viewStandIn = 0;
    auto* view = reinterpret_cast<GLView*>(&viewStandIn);
    experimental::FrameBuffer* fbo = experimental::FrameBuffer::getOrCreateDefaultFBO(view);
    ASSERT_NE(fbo, nullptr);
    fbo->retain();
    EXPECT_TRUE(fbo->isDefaultFBO());
    EXPECT_EQ(fbo->getFBO(), context()->getFramebuffer());
    EXPECT_EQ(experimental::FrameBuffer::getOrCreateDefaultFBO(view), fbo);

    // Sets values that differ from the expected ones, so the checks below can pass only if
    // clearAllFBOs changed the clear colour, depth and stencil itself.
    gl::ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gl::ClearDepthf(0.5f);
    gl::ClearStencil(3);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    experimental::FrameBuffer::clearAllFBOs();
    expectColorAt(320, 480, Color4B(0, 0, 0, 255));
    // Alpha is read separately because expectColorAt does not compare it.
    EXPECT_EQ(context()->readPixel(0, 0).a, 255);
    GLfloat depth = 0;
    GLint stencil = -1;
    gl::GetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    gl::GetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_EQ(stencil, 0);
    fbo->release();
}

} // namespace e2d::test
