/*
 * Checks what Configuration reports before and after it gathers the graphics capabilities, and how
 * it answers for keys it lacks. Capabilities come in by two routes: a GPUInfo filled in by the
 * test, or the GL function table, which is either faked or backed by a real context. Results are
 * read back both through the typed getters and through getValue keys, which do not agree for ETC
 * and S3TC. Since Configuration is one shared instance, the fixtures destroy it around the tests.
 */
#include "core/Configuration.h"

#include "renderer/GLFunctions.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using e2d::Configuration;
using e2d::GPUInfo;
using e2d::Value;

// A fresh instance per test: the instance is process-wide.
class ConfigurationTest : public ::testing::Test
{
protected:
    // Destroying on both sides keeps out values gathered by an earlier test and leaves none for a
    // later one. The next getInstance call makes a new instance.
    void SetUp() override { Configuration::destroyInstance(); }
    void TearDown() override { Configuration::destroyInstance(); }
    Configuration* config() { return Configuration::getInstance(); }
};

TEST_F(ConfigurationTest, BeforeGatheringNothingIsSupported)
{
    EXPECT_FALSE(config()->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_FALSE(config()->checkForGLExtension(""));
    EXPECT_EQ(config()->getMaxTextureSize(), 0);
    EXPECT_FALSE(config()->supportsNPOT());
    EXPECT_EQ(config()->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(config()->getValue("e2d.version").asString(), "e2d-1.0");
    EXPECT_TRUE(config()->getValue("e2d.compiled_with_gl_state_cache").asBool());
    EXPECT_EQ(config()->getValue("e2d.build_type").asString(), "RELEASE");
}

TEST_F(ConfigurationTest, MissingKeyGivesTheDefaultByValue)
{
    // The default is a temporary; the result must outlive it.
    const Value fps = config()->getValue("e2d.fps", Value(60));
    // The default keeps its type as well as its number, so an integer default is not turned into
    // text.
    EXPECT_EQ(fps.getType(), Value::Type::INTEGER);
    EXPECT_EQ(fps.asInt(), 60);
    EXPECT_TRUE(config()->getValue("e2d.display_fps").isNull());
}

// One extension string and the flags expected from it. The etc1 and s3tc fields describe the
// gl.supports_ keys only, since the matching getters are expected to be false in each row.
struct ExtensionCase
{
    const char* name;
    const char* extensions;
    bool etc1;
    bool s3tc;
    bool atitc;
    bool pvrtc;
    bool bgra8888;
    bool discard;
    bool vao;
};

TEST_F(ConfigurationTest, ExtensionTextSetsTheCapabilities)
{
    const ExtensionCase kCases[] = {
        {"null text", nullptr, false, false, false, false, false, false, false},
        {"empty text", "", false, false, false, false, false, false, false},
        {"four-8 BGRA name", "GL_IMG_texture_format_BGRA8888", false, false, false, false, true, false, false},
        {"ETC1 listed", "GL_OES_compressed_ETC1_RGB8_texture GL_EXT_texture_compression_s3tc", true, true, false, false,
         false, false, false},
        {"any vertex array object", "GL_OES_vertex_array_object GL_EXT_discard_framebuffer", false, false, false, false,
         false, true, true},
        {"ATC and PVRTC", "GL_AMD_compressed_ATC_texture GL_IMG_texture_compression_pvrtc", false, false, true, true,
         false, false, false},
    };
    for (const ExtensionCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GPUInfo info;
        info.extensions = c.extensions;
        // The rows share one instance, so each gathering must overwrite the flags of the row
        // before. The BGRA row turns its flag on and the ETC1 row after it expects it off again.
        config()->gatherGPUInfo(info);
        const Configuration* cfg = config();
        EXPECT_EQ(cfg->getValue("gl.supports_ETC1").asBool(), c.etc1);
        EXPECT_EQ(cfg->getValue("gl.supports_S3TC").asBool(), c.s3tc);
        // Compressed ETC and S3TC stay off on this platform whatever is listed.
        EXPECT_FALSE(cfg->supportsETC());
        EXPECT_FALSE(cfg->supportsS3TC());
        EXPECT_EQ(cfg->supportsATITC(), c.atitc);
        EXPECT_EQ(cfg->supportsPVRTC(), c.pvrtc);
        EXPECT_EQ(cfg->supportsBGRA8888(), c.bgra8888);
        EXPECT_EQ(cfg->getValue("gl.supports_BGRA8888").asBool(), c.bgra8888);
        EXPECT_EQ(cfg->supportsDiscardFramebuffer(), c.discard);
        EXPECT_EQ(cfg->supportsVertexArrayObject(), c.vao);
        // This depends on gathering having run, not on the extension text: it holds for null text
        // too, but is false on a new instance.
        EXPECT_TRUE(cfg->supportsNPOT());
    }
}

TEST_F(ConfigurationTest, InfoListsEveryEntryOnATabbedLine)
{
    GPUInfo info;
    info.vendor = "Vendor";
    info.version = "OpenGL ES 2.0";
    info.maxTextureSize = 4096;
    config()->gatherGPUInfo(info);
    // The renderer was not filled in, yet its entry exists as a STRING value rather than a null
    // one.
    EXPECT_EQ(config()->getValue("gl.renderer").getType(), Value::Type::STRING);
    EXPECT_EQ(config()->getValue("gl.renderer").asString(), "");

    const std::string text = config()->getInfo();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(text.rfind("\n{\n", 0), 0u);
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    // Drops the three opening characters and the two closing ones. The size check above is needed
    // because size() - 5 is unsigned and would wrap on a shorter text.
    std::istringstream lines(text.substr(3, text.size() - 5));
    std::string line;
    int entries = 0;
    bool sawTextureSize = false;
    while (std::getline(lines, line))
    {
        ++entries;
        EXPECT_EQ(line[0], '\t') << line;
        sawTextureSize = sawTextureSize || line == "\tgl.max_texture_size: 4096";
    }
    // Each line is counted, so adding or removing an entry in Configuration means changing this
    // total.
    EXPECT_EQ(entries, 4 + 14);
    EXPECT_TRUE(sawTextureSize);
}

// A context without the multisample limit: the query raises an error and leaves the value.
GLenum gPendingError = GL_NO_ERROR;

// Leaves data untouched on the failing query, so the caller gets back whatever it had put there
// beforehand.
void GL_APIENTRY fakeGetIntegerv(GLenum pname, GLint* data)
{
    if (pname == 0x8D57)
    {
        gPendingError = GL_INVALID_ENUM;
        return;
    }
    *data = pname == GL_MAX_TEXTURE_SIZE ? 2048 : 8;
}

// Reading clears the error, as in GL itself, so a second read shows whether somebody already took
// it.
GLenum GL_APIENTRY fakeGetError()
{
    const GLenum error = gPendingError;
    gPendingError = GL_NO_ERROR;
    return error;
}

const GLubyte* GL_APIENTRY fakeGetString(GLenum name)
{
    return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? "GL_OES_vertex_array_object" : "fake");
}

TEST_F(ConfigurationTest, UnknownSampleLimitReadsZeroAndItsErrorIsDrained)
{
    // A full copy of the shared function table. It is put back before the expectations run, so the
    // fakes cannot leak into tests that use a real context.
    e2d::GLFunctions saved = e2d::glFunctions();
    e2d::glFunctions().GetIntegerv = fakeGetIntegerv;
    e2d::glFunctions().GetError = fakeGetError;
    e2d::glFunctions().GetString = fakeGetString;
    config()->gatherGPUInfo();
    // Read while the fake is still installed: it gives GL_NO_ERROR only if gatherGPUInfo consumed
    // the error it caused.
    const GLenum left = e2d::glFunctions().GetError();
    e2d::glFunctions() = saved;

    EXPECT_EQ(left, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(config()->getMaxSamplesAllowed(), 0);
    EXPECT_EQ(config()->getMaxTextureSize(), 2048);
    EXPECT_EQ(config()->getValue("gl.max_texture_units").asInt(), 8);
    EXPECT_TRUE(config()->supportsVertexArrayObject());
}

class ConfigurationGLTest : public e2d::test::GLTest
{
protected:
    // Drops the values gathered from this context before the base class tears down its side.
    void TearDown() override
    {
        Configuration::destroyInstance();
        GLTest::TearDown();
    }
};

TEST_F(ConfigurationGLTest, GathersTheCurrentContext)
{
    Configuration::destroyInstance();
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();
    EXPECT_EQ(e2d::glFunctions().GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(config->getValue("gl.version").asString().find("OpenGL ES"), std::string::npos);
    // 64 and 8 are the lowest limits OpenGL ES 2.0 allows for these, so the test does not depend
    // on a particular driver.
    EXPECT_GE(config->getMaxTextureSize(), 64);
    EXPECT_GE(config->getMaxTextureUnits(), 8);
    EXPECT_GE(config->getMaxSamplesAllowed(), 0);
}

} // namespace
