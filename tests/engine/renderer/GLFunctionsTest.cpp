/*
 * Checks that the table of GL entry points is filled, including the OES extension entries, and
 * that GLCallCounter can record calls made through it. The fixture supplies the GL context. Debug
 * builds also check that a failing call is logged by name.
 */
#include "renderer/GLFunctions.h"

#include "support/GLCallCounter.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

class GLFunctionsTest : public e2d::test::GLTest
{
};

} // namespace

TEST_F(GLFunctionsTest, ExtensionEntriesAreLoaded)
{
    const e2d::GLFunctions& table = e2d::glFunctions();
    EXPECT_NE(table.GenVertexArraysOES, nullptr);
    EXPECT_NE(table.BindVertexArrayOES, nullptr);
    EXPECT_NE(table.MapBufferOES, nullptr);
    EXPECT_NE(table.UnmapBufferOES, nullptr);
}

TEST_F(GLFunctionsTest, CounterSeesCallsThroughTheTableAndRestoresIt)
{
    // Saved before the counter exists; the inner scope destroys the counter, so the last check
    // compares the restored entry.
    const auto originalClear = e2d::glFunctions().Clear;
    {
        e2d::test::GLCallCounter counter;
        e2d::gl::ClearColor(0, 0, 0, 1);
        e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
        e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(counter.count("glClear"), 2);
        EXPECT_EQ(counter.count("glClearColor"), 1);
        EXPECT_EQ(counter.calls(), (std::vector<std::string>{"glClearColor", "glClear", "glClear"}));
    }
    EXPECT_EQ(e2d::glFunctions().Clear, originalClear);
}

#ifdef E2D_DEBUG
TEST_F(GLFunctionsTest, DebugBuildsLogAFailingCallByName)
{
    testing::internal::CaptureStdout();
    // An unknown capability raises GL_INVALID_ENUM, which is 0x0500.
    e2d::gl::Enable(0x1234); // not a capability
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OpenGL error 0x0500 in glEnable"), std::string::npos) << out;
}
#endif
