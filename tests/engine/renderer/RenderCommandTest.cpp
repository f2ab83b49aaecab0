/*
 * Checks how quad and triangle commands derive the material id and the skip-batching flag, which
 * decide whether neighbouring commands can share a draw call. The commands are initialised and
 * queried but not rendered. Tests that look up program states run on the GL fixture, while the
 * last one passes a null state and does without it.
 */
#include "renderer/ColorTexVertex.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramState.h"
#include "renderer/QuadCommand.h"
#include "renderer/TrianglesCommand.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

using e2d::BlendFunc;

class RenderCommandTest : public e2d::test::GLTest
{
protected:
    // Uses a fresh command for each call, so the id depends on the arguments alone. Order, quad
    // count, transform and flags stay fixed.
    uint32_t quadMaterial(e2d::GLProgramState* state, unsigned texture, BlendFunc blend)
    {
        e2d::QuadCommand command;
        command.init(0.0f, texture, state, blend, &quad_, 1, e2d::Mat4::IDENTITY, 0);
        return command.getMaterialId();
    }

    e2d::ColorTexQuad quad_;
};

} // namespace

TEST_F(RenderCommandTest, MaterialIdFollowsTextureBlendAndProgram)
{
    e2d::GLProgramState* sprite = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    e2d::GLProgramState* gray = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale");
    const uint32_t base = quadMaterial(sprite, 5, BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_NE(base, 0u);
    EXPECT_EQ(quadMaterial(sprite, 5, BlendFunc::ALPHA_PREMULTIPLIED), base);
    EXPECT_NE(quadMaterial(sprite, 5, BlendFunc::ALPHA_NON_PREMULTIPLIED), base);
    // A blend written as a pair of factors has to count in the id just as the named constants do.
    EXPECT_NE(quadMaterial(sprite, 5, {GL_ONE, GL_ONE}), base);
    EXPECT_NE(quadMaterial(sprite, 6, BlendFunc::ALPHA_PREMULTIPLIED), base);
    EXPECT_NE(quadMaterial(gray, 5, BlendFunc::ALPHA_PREMULTIPLIED), base);
}

TEST_F(RenderCommandTest, UserUniformsKeepQuadsOutOfBatchesButTrianglesIn)
{
    e2d::GLProgramState* label = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal");
    ASSERT_NE(label, nullptr);
    // The test is about states that carry uniform values, so it stops here if this one has none.
    ASSERT_GT(label->getUniformValueCount(), 0u);

    e2d::QuadCommand quads;
    quads.init(0.0f, 5, label, BlendFunc::ALPHA_PREMULTIPLIED, &quad_, 1, e2d::Mat4::IDENTITY, 0);
    EXPECT_TRUE(quads.isSkipBatching());
    EXPECT_EQ(quads.getMaterialId(), 0u);

    e2d::ColorTexVertex verts[3];
    unsigned short indices[3] = {0, 1, 2};
    e2d::TrianglesCommand::Triangles triangles;
    triangles.verts = verts;
    triangles.indices = indices;
    triangles.vertCount = 3;
    triangles.indexCount = 3;
    e2d::TrianglesCommand mesh;
    mesh.init(0.0f, 5, label, BlendFunc::ALPHA_PREMULTIPLIED, triangles, e2d::Mat4::IDENTITY, 0);
    // Both kinds of command get id 0 for such a state, but only the quad command also sets the
    // skip flag.
    EXPECT_FALSE(mesh.isSkipBatching());
    EXPECT_EQ(mesh.getMaterialId(), 0u);
}

TEST(RenderCommand, ThreeDFlagAndQueuePlacementFields)
{
    e2d::QuadCommand command;
    e2d::ColorTexQuad quad;
    command.init(2.0f, 0, nullptr, BlendFunc::DISABLE, &quad, 1, e2d::Mat4::IDENTITY,
                 e2d::RenderCommand::kFlagsRenderAs3D);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getGlobalOrder(), 2.0f);
    // The same command is initialised again, so the 3D flag of the first call must not carry over.
    command.init(0.0f, 0, nullptr, BlendFunc::DISABLE, &quad, 1, e2d::Mat4::IDENTITY, 0);
    EXPECT_FALSE(command.is3D());
    EXPECT_EQ(command.getType(), e2d::RenderCommand::Type::QUAD_COMMAND);
}
