/*
 * Tests how GLProgram compiles, links and describes shader programs, and how GLProgramCache
 * provides the built-in ones. A program goes through initWithSources, link and updateUniforms in
 * that order; after that, attributes and uniforms can be looked up by name. Uniform setters pass
 * through a per-location value cache that drops uploads of unchanged bytes. The last two tests use
 * plain TEST and no GL context, since they never compile anything.
 */
#include "renderer/GLProgram.h"

#include "renderer/BuiltinShaders.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

class GLProgramTest : public e2d::test::GLTest
{
};

// E2D_PMatrix is used without a declaration, so this source compiles only with what
// initWithSources adds to it.
const char* const kVertex = "attribute vec4 a_position;\n"
                            "void main() { gl_Position = E2D_PMatrix * a_position; }\n";
// The four array elements are all read, because a linker may report a shorter array when the tail
// is unused, and a test below expects a size of 4.
const char* const kFragment =
    "uniform vec4 u_tint;\n"
    "uniform float u_weights[4];\n"
    "void main() { gl_FragColor = u_tint * (u_weights[0] + u_weights[1] + u_weights[2] + u_weights[3]); }\n";

} // namespace

TEST_F(GLProgramTest, EveryBuiltinProgramLinks)
{
    size_t count = 0;
    const e2d::BuiltinProgramSource* sources = e2d::builtinProgramSources(&count);
    ASSERT_EQ(count, 28u);
    // Output printed while the cache is fetched is captured, so a compile or link message from
    // there fails the test even if the programs can be looked up.
    testing::internal::CaptureStdout();
    e2d::GLProgramCache* cache = e2d::GLProgramCache::getInstance();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "");
    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(sources[i].key);
        e2d::GLProgram* program = cache->getGLProgram(sources[i].key);
        ASSERT_NE(program, nullptr);
        GLint linked = GL_FALSE;
        // GL itself is asked for the link status, so a non-null cache entry alone is not enough to
        // pass.
        e2d::gl::GetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
}

TEST_F(GLProgramTest, BuiltinProgramsUseFixedSlotsAndNames)
{
    e2d::GLProgramCache* cache = e2d::GLProgramCache::getInstance();
    e2d::GLProgram* sprite = cache->getGLProgram("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->findAttribute("a_position"), nullptr);
    // Vertex data is set up by slot number, so these indices have to stay the same in the built-in
    // programs: position 0, colour 1, texture coordinate 2 and, further down, normal 6.
    EXPECT_EQ(sprite->findAttribute("a_position")->index, 0u);
    EXPECT_EQ(sprite->findAttribute("a_color")->index, 1u);
    EXPECT_EQ(sprite->findAttribute("a_texCoord")->index, 2u);
    // Built-ins are not user uniforms.
    EXPECT_TRUE(sprite->getUniforms().empty());
    EXPECT_NE(sprite->getBuiltinUniformLocation(e2d::GLProgram::UNIFORM_P_MATRIX), -1);
    // This program uses the projection matrix alone; a built-in uniform that is not active reports
    // location -1.
    EXPECT_EQ(sprite->getBuiltinUniformLocation(e2d::GLProgram::UNIFORM_MVP_MATRIX), -1);

    e2d::GLProgram* outline = cache->getGLProgram("ShaderLabelOutline");
    ASSERT_NE(outline, nullptr);
    EXPECT_NE(outline->findUniform("u_textColor"), nullptr);
    EXPECT_NE(outline->findUniform("u_effectColor"), nullptr);

    e2d::GLProgram* lit = cache->getGLProgram("Shader3DPositionNormalTexture");
    ASSERT_NE(lit, nullptr);
    EXPECT_NE(lit->findUniform("u_PointLightSourcePosition"), nullptr);
    EXPECT_NE(lit->findAttribute("a_normal"), nullptr);
    EXPECT_EQ(lit->findAttribute("a_normal")->index, 6u);

    EXPECT_EQ(cache->getGLProgram("NoSuchProgram"), nullptr);
}

TEST_F(GLProgramTest, ArrayUniformIsRecordedUnderItsBaseName)
{
    auto* program = new e2d::GLProgram();
    ASSERT_TRUE(program->initWithSources(kVertex, kFragment));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    const e2d::GLProgram::Uniform* weights = program->findUniform("u_weights");
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->size, 4);
    EXPECT_EQ(weights->type, static_cast<unsigned>(GL_FLOAT));
    // GL names an active array after its first element, "u_weights[0]". updateUniforms has to
    // strip the suffix, so the full GL name finds nothing.
    EXPECT_EQ(program->findUniform("u_weights[0]"), nullptr);
    program->release();
}

TEST_F(GLProgramTest, DefinesBecomeDefineLines)
{
    // The shader uses ALPHA and BETA without defining them, so it compiles only if both entries of
    // the semicolon-separated list arrive as defines. "ALPHA 1;BETA 2" makes the sum 3; with
    // either one missing, an undeclared name is left.
    const char* fragment = "void main() { gl_FragColor = vec4(float(ALPHA + BETA)); }\n";
    struct Case
    {
        const char* name;
        const char* defines;
        bool compiles;
    };
    const Case cases[] = {
        {"two entries", "ALPHA 1;BETA 2", true},
        {"one entry is missing the other", "ALPHA 1", false},
        {"empty adds nothing", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* program = new e2d::GLProgram();
        testing::internal::CaptureStdout();
        EXPECT_EQ(program->initWithSources(kVertex, fragment, c.defines), c.compiles);
        const std::string log = testing::internal::GetCapturedStdout();
        if (!c.compiles)
        {
            EXPECT_NE(log.find("GLProgram: fragment shader failed to compile: "), std::string::npos) << log;
        }
        program->release();
    }
}

TEST_F(GLProgramTest, CompileAndLinkFailuresAreReportedWithTheDriverLog)
{
    auto* broken = new e2d::GLProgram();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(broken->initWithSources(kVertex, "void main() { gl_FragColor = undefinedThing; }\n"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("fragment shader failed to compile: "), std::string::npos) << log;
    EXPECT_NE(log.find("undefinedThing"), std::string::npos) << log;
    broken->release();

    // Compiles, but the varying the fragment stage reads is never written.
    auto* unlinkable = new e2d::GLProgram();
    // Compiling has to succeed here, as the mismatch between the two stages is found only at link
    // time.
    ASSERT_TRUE(unlinkable->initWithSources(kVertex, "varying vec4 v_missing;\n"
                                                     "void main() { gl_FragColor = v_missing; }\n"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unlinkable->link());
    // Called on purpose after the failed link: it must not cause a GL error, and the built-in
    // locations must stay at -1.
    unlinkable->updateUniforms();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("failed to link: "), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenGL error"), std::string::npos) << log;
    EXPECT_EQ(unlinkable->getBuiltinUniformLocation(e2d::GLProgram::UNIFORM_P_MATRIX), -1);
    unlinkable->release();
}

TEST_F(GLProgramTest, UnchangedUniformValuesReachGLOnce)
{
    auto* program = new e2d::GLProgram();
    ASSERT_TRUE(program->initWithSources(kVertex, kFragment));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    // glUniform calls act on the current program, so it has to be in use before values are set.
    program->use();
    const int tint = program->findUniform("u_tint")->location;
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int projection = program->getBuiltinUniformLocation(e2d::GLProgram::UNIFORM_P_MATRIX);
    {
        // Counting starts after linking and use. The second matrix equals the first, giving one
        // upload; the tint goes red, red, green, giving two; location -1 is dropped before it
        // reaches GL.
        e2d::test::GLCallCounter counter;
        program->setUniformMatrix4fv(projection, matrix, 1);
        program->setUniformMatrix4fv(projection, matrix, 1);
        program->setUniform4f(tint, 1, 0, 0, 1);
        program->setUniform4f(tint, 1, 0, 0, 1);
        program->setUniform4f(tint, 0, 1, 0, 1);
        program->setUniform1f(-1, 3.0f);
        EXPECT_EQ(counter.count("glUniformMatrix4fv"), 1);
        EXPECT_EQ(counter.count("glUniform4f"), 2);
        EXPECT_EQ(counter.count("glUniform1f"), 0);
    }
    program->release();
}

TEST(GLProgramValueCache, ComparesBytesAndGrowsTheStoredCopy)
{
    e2d::GLProgram program; // no GL needed for the value cache
    const float one[1] = {1.0f};
    const float two[2] = {1.0f, 2.0f};
    // The result says whether the value has to be uploaded. Location -1 stands for a uniform the
    // program does not have, so the answer is false and nothing needs sending.
    EXPECT_FALSE(program.cacheUniformValue(-1, one, sizeof(one)));
    EXPECT_TRUE(program.cacheUniformValue(3, two, sizeof(two)));
    // A shorter value equal to the stored prefix counts as unchanged.
    EXPECT_FALSE(program.cacheUniformValue(3, one, sizeof(one)));
    // Still unchanged, which shows that the shorter value before it did not cut the stored copy
    // down to 4 bytes. The 12-byte value below then differs by its length, so it is stored and
    // reported as new.
    EXPECT_FALSE(program.cacheUniformValue(3, two, sizeof(two)));
    const float three[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(program.cacheUniformValue(3, three, sizeof(three)));
    EXPECT_FALSE(program.cacheUniformValue(3, three, sizeof(three)));
}

TEST(GLProgramDescription, NamesAddressAndObjects)
{
    e2d::GLProgram program;
    const std::string text = program.getDescription();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("<GLProgram = ", 0), 0u) << text;
    EXPECT_NE(text.find("| Program = 0, VertexShader = 0, FragmentShader = 0>"), std::string::npos) << text;
}
