#include "support/GLTest.h"

#include "core/Configuration.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"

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
    // What the Director does when it gets its GL view.
    Configuration::getInstance()->gatherGPUInfo();
    RenderState::initialize();
    GLStateCache::invalidateStateCache();
}

void GLTest::TearDown()
{
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    RenderState::finalize();
    GLStateCache::invalidateStateCache();
}

} // namespace e2d::test
