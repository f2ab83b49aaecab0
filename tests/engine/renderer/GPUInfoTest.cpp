#include "renderer/GPUInfo.h"

#include "core/Configuration.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GPUInfoTest : public e2d::test::GLTest
{
};

} // namespace

TEST_F(GPUInfoTest, ConfigurationReadsTheHeadlessMesaContext)
{
    testing::internal::CaptureStdout();
    e2d::Configuration* configuration = e2d::Configuration::getInstance();
    configuration->gatherGPUInfo();
    const std::string log = testing::internal::GetCapturedStdout();
    // Mesa's context is ES 3 underneath and knows the sample limit (same enum); a context that
    // does not would raise an error that is drained, never reported.
    EXPECT_EQ(log.find("OpenGL error"), std::string::npos) << log;
    EXPECT_GE(configuration->getMaxSamplesAllowed(), 0);
    EXPECT_GE(configuration->getMaxTextureSize(), 2048);
    EXPECT_GE(configuration->getMaxTextureUnits(), 8);
    EXPECT_TRUE(configuration->supportsVertexArrayObject());
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->supportsETC());
    EXPECT_FALSE(configuration->supportsPVRTC());
    EXPECT_NE(configuration->getValue("gl.renderer").asString(), "");
    EXPECT_NE(configuration->getValue("gl.version").asString().find("OpenGL ES"), std::string::npos);
}
