/*
 * Tests the layer that remembers GL bindings and skips calls that would change nothing, together
 * with the render state blocks that record blend, cull and depth settings. GLCallCounter shows
 * which calls really reach GL, while glIsEnabled and glGetIntegerv confirm the resulting state.
 * The cache and the default state block are shared, static state, and blendFunc has to keep the
 * two in step. Objects must be deleted through the cache, or it would go on believing that a
 * deleted name is bound.
 */
#include "renderer/GLStateCache.h"

#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"
#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

class GLStateCacheTest : public e2d::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before GL is called.
        if (HasFatalFailure())
            return;
        e2d::gl::GenTextures(2, textures_);
    }
    void TearDown() override
    {
        // The textures go first, while the context that owns them still exists.
        e2d::gl::DeleteTextures(2, textures_);
        GLTest::TearDown();
    }

    GLuint textures_[2] = {};
};

} // namespace

TEST_F(GLStateCacheTest, RepeatedBindingsReachGLOnce)
{
    e2d::test::GLCallCounter counter;
    // The first call reaches GL although 0 is also GL's initial program: the cache does not assume
    // a value it has not set itself.
    e2d::GLStateCache::useProgram(0);
    e2d::GLStateCache::useProgram(0);
    e2d::GLStateCache::bindTexture(textures_[0]);
    e2d::GLStateCache::bindTexture(textures_[0]);
    e2d::GLStateCache::bindTextureOnUnit(0, textures_[1]);
    e2d::GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    e2d::GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The mask has one bit per attribute slot. 0x7 enables slots 0, 1 and 2 with three calls, the
    // repeat makes none, and 0x3 drops bit 2 with a single disable.
    e2d::GLStateCache::enableVertexAttribs(0x7);
    e2d::GLStateCache::enableVertexAttribs(0x7);
    e2d::GLStateCache::enableVertexAttribs(0x3);
    EXPECT_EQ(counter.count("glUseProgram"), 1);
    EXPECT_EQ(counter.count("glBindTexture"), 2);
    // Unit 0 is already active: binds there never switch units.
    EXPECT_EQ(counter.count("glActiveTexture"), 0);
    EXPECT_EQ(counter.count("glBlendFunc"), 1);
    EXPECT_EQ(counter.count("glEnableVertexAttribArray"), 3);
    EXPECT_EQ(counter.count("glDisableVertexAttribArray"), 1);
}

TEST_F(GLStateCacheTest, UnitSwitchesOnlyWhenTheUnitChanges)
{
    e2d::test::GLCallCounter counter;
    // Unit 1 is not active yet, so this makes two calls. The next bind stays on unit 1 and makes
    // one, and going back to unit 0 makes two again, five in total.
    e2d::GLStateCache::bindTextureOnUnit(1, textures_[0]);
    e2d::GLStateCache::bindTextureOnUnit(1, textures_[1]);
    e2d::GLStateCache::bindTextureOnUnit(0, textures_[0]);
    EXPECT_EQ(counter.calls(), (std::vector<std::string>{"glActiveTexture", "glBindTexture", "glBindTexture",
                                                         "glActiveTexture", "glBindTexture"}));
}

TEST_F(GLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit)
{
    GLuint shared = 0;
    e2d::gl::GenTextures(1, &shared);
    e2d::GLStateCache::bindTextureOnUnit(0, shared);
    e2d::GLStateCache::bindTextureOnUnit(1, shared);
    e2d::GLStateCache::deleteTexture(shared);
    // GL may hand the same name out again; the cache must not think it is still bound.
    GLuint again = 0;
    e2d::gl::GenTextures(1, &again);
    e2d::test::GLCallCounter counter;
    e2d::GLStateCache::bindTextureOnUnit(0, again);
    e2d::GLStateCache::bindTextureOnUnit(1, again);
    // Both units have to bind again, even if again has the same number as the deleted texture. A
    // cache that cleared just the active unit would skip one of the two.
    EXPECT_EQ(counter.count("glBindTexture"), 2);
    e2d::GLStateCache::deleteTexture(again);
}

TEST_F(GLStateCacheTest, DeletedCurrentProgramIsForgotten)
{
    const GLuint program = e2d::gl::CreateProgram();
    e2d::GLStateCache::useProgram(program);
    e2d::GLStateCache::deleteProgram(program);
    e2d::test::GLCallCounter counter;
    // The call count is what matters here: the old name must be passed on to GL again and not be
    // taken for the current program.
    e2d::GLStateCache::useProgram(program);
    EXPECT_EQ(counter.count("glUseProgram"), 1);
    e2d::GLStateCache::useProgram(0);
}

TEST_F(GLStateCacheTest, OneZeroBlendTurnsBlendingOffAndAnyOtherPairBackOn)
{
    e2d::RenderState::StateBlock* defaults = e2d::RenderState::StateBlock::getDefault();
    ASSERT_NE(defaults, nullptr);
    // With ONE and ZERO the result is source * 1 + destination * 0, the plain source colour, so
    // blending can be switched off without changing the picture. The default state block has to
    // follow, since later blocks are applied against it.
    e2d::GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_FALSE(defaults->isBlend());
    e2d::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_TRUE(defaults->isBlend());
    GLint source = 0;
    GLint destination = 0;
    e2d::gl::GetIntegerv(GL_BLEND_SRC_RGB, &source);
    e2d::gl::GetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(defaults->getBlendDst(), static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST_F(GLStateCacheTest, InvalidatedCacheReachesGLAgain)
{
    e2d::GLStateCache::useProgram(0);
    e2d::GLStateCache::bindTexture(textures_[0]);
    e2d::GLStateCache::invalidateStateCache();
    e2d::test::GLCallCounter counter;
    // The values are the same as before the invalidation, so without it both counts would be 0.
    e2d::GLStateCache::useProgram(0);
    e2d::GLStateCache::bindTexture(textures_[0]);
    EXPECT_EQ(counter.count("glUseProgram"), 1);
    EXPECT_EQ(counter.count("glBindTexture"), 1);
}

TEST_F(GLStateCacheTest, VertexArrayObjectBindsAreCachedAndAttribsUnbindIt)
{
    GLuint vao = 0;
    e2d::gl::GenVertexArraysOES(1, &vao);
    e2d::test::GLCallCounter counter;
    e2d::GLStateCache::bindVAO(vao);
    e2d::GLStateCache::bindVAO(vao);
    e2d::GLStateCache::enableVertexAttribs(0);
    // The first call binds vao and the repeated bind is skipped. enableVertexAttribs then binds 0,
    // because attribute switches made now would otherwise be stored in vao; the mask 0 itself
    // causes no enable or disable.
    EXPECT_EQ(counter.calls(), (std::vector<std::string>{"glBindVertexArrayOES", "glBindVertexArrayOES"}));
    e2d::gl::DeleteVertexArraysOES(1, &vao);
}

TEST_F(GLStateCacheTest, ResetToDefaultsUndoesABlockThatDisabledBlending)
{
    e2d::RenderState::StateBlock* defaults = e2d::RenderState::StateBlock::getDefault();
    e2d::RenderState::StateBlock* block = e2d::RenderState::StateBlock::create();
    block->retain();
    block->setBlend(false);
    EXPECT_EQ(block->getBits(), e2d::RenderState::StateBlock::RS_BLEND);
    // Switched on directly, so that the disabled state checked below can come only from
    // applyOverDefaults.
    e2d::gl::Enable(GL_BLEND);
    block->applyOverDefaults();
    EXPECT_EQ(e2d::gl::IsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_TRUE(defaults->getBits() & e2d::RenderState::StateBlock::RS_BLEND);
    // The bit in the default block records that blending was moved away from its default. The
    // reset uses it to switch blending back on and then clears it.
    e2d::RenderState::StateBlock::resetToDefaults(0);
    EXPECT_EQ(e2d::gl::IsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_TRUE(defaults->isBlend());
    EXPECT_FALSE(defaults->getBits() & e2d::RenderState::StateBlock::RS_BLEND);
    block->release();
}

TEST(RenderStateBlock, BitsMarkEntriesThatDifferFromTheGLDefaults)
{
    e2d::RenderState::StateBlock block; // no GL needed for the bits
    using B = e2d::RenderState::StateBlock;
    EXPECT_EQ(block.getBits(), 0);
    block.setBlendSrc(GL_SRC_ALPHA);
    EXPECT_EQ(block.getBits(), B::RS_BLEND_FUNC);
    // Going back to the default value clears the bit again: bits show a difference from the
    // default, not that a setter was called.
    block.setBlendSrc(GL_ONE);
    EXPECT_EQ(block.getBits(), 0);
    block.setCullFace(true);
    block.setDepthTest(false);
    block.setDepthWrite(true);
    block.setDepthFunction(GL_LEQUAL);
    // The bits show the block's starting values: culling off, depth test on, depth write off and
    // GL_LESS. Setting the opposite marks the entry, and restoring two of them below clears just
    // those two bits.
    EXPECT_EQ(block.getBits(), B::RS_CULL_FACE | B::RS_DEPTH_TEST | B::RS_DEPTH_WRITE | B::RS_DEPTH_FUNC);
    block.setDepthTest(true);
    block.setDepthFunction(GL_LESS);
    EXPECT_EQ(block.getBits(), B::RS_CULL_FACE | B::RS_DEPTH_WRITE);
}
