#include "support/GLTest.h"

#include "core/Configuration.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"

#include <cstdio>
#include <cstdlib>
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
        // Tests that read no pixels can draw into a smaller surface (ARBOR_TEST_SURFACE=WxH):
        // the software rasteriser's cost goes with the pixels, and the design size is kept by
        // the view's scale.
        int width = HeadlessGLContext::kDefaultWidth;
        int height = HeadlessGLContext::kDefaultHeight;
        if (const char* size = std::getenv("ARBOR_TEST_SURFACE"))
        {
            int w = 0;
            int h = 0;
            if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            {
                width = w;
                height = h;
            }
        }
        contextSlot() = HeadlessGLContext::create(width, height);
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
