/*
 * Tests the state objects that pair a GL program with the uniform values to upload for it. States
 * are shared through a cache, either by program name or by program object, and hold a reference to
 * their program. Setting a uniform just stores the value; applying the state sends it to GL if it
 * has changed. Tests that make their own program destroy the state cache first and then release
 * the program.
 */
#include "renderer/GLProgramState.h"

#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

class GLProgramStateTest : public e2d::test::GLTest
{
protected:
    // A program with one float and one vec4 user uniform; owned by the test.
    e2d::GLProgram* makeProgram()
    {
        // new gives the test the first reference, which it must release. Uniform locations exist
        // only after linking, so updateUniforms comes after link. E2D_PMatrix is not declared in
        // the source; initWithSources has to provide it.
        auto* program = new e2d::GLProgram();
        EXPECT_TRUE(
            program->initWithSources("attribute vec4 a_position;\n"
                                     "attribute vec4 a_color;\n"
                                     "varying vec4 v_color;\n"
                                     "void main() { gl_Position = E2D_PMatrix * a_position; v_color = a_color; }\n",
                                     "uniform float u_fade;\n"
                                     "uniform vec4 u_tint;\n"
                                     "varying vec4 v_color;\n"
                                     "void main() { gl_FragColor = v_color * u_tint * u_fade; }\n"));
        EXPECT_TRUE(program->link());
        program->updateUniforms();
        return program;
    }
};

} // namespace

TEST_F(GLProgramStateTest, OneSharedStatePerProgramKey)
{
    e2d::GLProgramState* first = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    e2d::GLProgramState* second = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getGLProgram(),
              e2d::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP"));
    // Sprites batch because their state carries no user uniform.
    EXPECT_EQ(first->getUniformValueCount(), 0u);
    EXPECT_NE(first, e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"));
    EXPECT_EQ(e2d::GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);
}

TEST_F(GLProgramStateTest, StateRetainsItsProgram)
{
    e2d::GLProgram* program = makeProgram();
    e2d::GLProgramState* state = e2d::GLProgramState::getOrCreateWithGLProgram(program);
    // One reference belongs to the test and one to the state. The state's own single reference is
    // held by the cache.
    EXPECT_EQ(program->getReferenceCount(), 2u);
    EXPECT_EQ(state->getReferenceCount(), 1u);
    // Destroying the cache frees the state, which gives its program reference back, so the count
    // drops from 2 to 1. The state pointer must not be used after this.
    e2d::GLProgramStateCache::destroyInstance();
    EXPECT_EQ(program->getReferenceCount(), 1u);
    program->release();
}

TEST_F(GLProgramStateTest, SameFloatValueReachesGLOnceAndUnknownNamesAreIgnored)
{
    e2d::GLProgram* program = makeProgram();
    e2d::GLProgramState* state = e2d::GLProgramState::getOrCreateWithGLProgram(program);
    // Just u_fade and u_tint count; the built-in projection matrix is no user uniform.
    EXPECT_EQ(state->getUniformValueCount(), 2u);
    state->setUniformFloat("u_fade", 0.5f);
    state->setUniformFloat("u_unknown", 1.0f);
    {
        // Counting starts after the value was set, so the single glUniform1f below comes from the
        // first apply and the second apply adds none.
        e2d::test::GLCallCounter counter;
        state->apply(e2d::Mat4::IDENTITY);
        state->apply(e2d::Mat4::IDENTITY);
        EXPECT_EQ(counter.count("glUniform1f"), 1);
        // The vec4 starts at zero and is uploaded once too.
        EXPECT_EQ(counter.count("glUniform4f"), 1);
        // applyUniformValues does not need another apply here, because the program is still
        // current from the calls above.
        state->setUniformFloat("u_fade", 0.75f);
        state->applyUniformValues();
        EXPECT_EQ(counter.count("glUniform1f"), 2);
    }
    e2d::GLProgramStateCache::destroyInstance();
    program->release();
}

TEST_F(GLProgramStateTest, NoEnabledAttributeValuesLeaveVertexArraysAlone)
{
    e2d::GLProgramState* state = e2d::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(state, nullptr);
    e2d::test::GLCallCounter counter;
    state->applyAttributeValues(true);
    EXPECT_EQ(state->getEnabledAttributeMask(), 0u);
    EXPECT_EQ(counter.count("glEnableVertexAttribArray"), 0);
    EXPECT_EQ(counter.count("glDisableVertexAttribArray"), 0);
    EXPECT_EQ(counter.count("glVertexAttribPointer"), 0);
}
