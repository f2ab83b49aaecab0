#include "support/GLTest.h"

#include <memory>

namespace e2d::test {
namespace {

std::unique_ptr<HeadlessGLContext>& contextSlot()
{
    static std::unique_ptr<HeadlessGLContext> context;
    return context;
}

bool gCreationTried = false;

} // namespace

HeadlessGLContext* sharedGLContext()
{
    if (!gCreationTried)
    {
        gCreationTried = true;
        contextSlot() = HeadlessGLContext::create();
    }
    return contextSlot().get();
}

void GLEnvironment::TearDown()
{
    contextSlot().reset();
}

void GLTest::SetUp()
{
    HeadlessGLContext* glContext = sharedGLContext();
    ASSERT_NE(glContext, nullptr) << "no headless GL context (EGL surfaceless platform on Mesa); see the log above";
    ASSERT_TRUE(glContext->makeCurrent());
}

void GLTest::TearDown()
{
}

} // namespace e2d::test
