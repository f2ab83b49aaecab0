/*
 * Checks Renderer::isVisibleOnScreen, which takes a transform and a content size and tells whether
 * the resulting box reaches the visible area. The fixture runs a scene through the director so
 * that a default camera exists. Each test then sets Camera::visitingCamera by hand, because the
 * answer depends on it: boxes are culled for the running scene's default camera and not for
 * another one.
 */
#include "renderer/Renderer.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "platform/GLViewImpl.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

using e2d::Director;
using e2d::Mat4;
using e2d::Size;

// The running scene's default camera over the 640 x 960 headless view, 2D projection.
class RendererCullingTest : public e2d::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before the context is used.
        if (HasFatalFailure())
            return;
        director_ = Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(context()));
        director_->setProjection(Director::Projection::_2D);
        director_->runWithScene(e2d::Scene::create());
        director_->mainLoop();
        ASSERT_NE(director_->getRunningScene(), nullptr);
    }

    void TearDown() override
    {
        e2d::Camera::visitingCamera = nullptr;
        Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    Director* director_ = nullptr;
};

TEST_F(RendererCullingTest, BoxesOverlappingTheVisibleAreaAreVisible)
{
    struct Case
    {
        const char* name;
        float x, y, scale;
        bool visible;
    };
    // A 100 x 100 box placed by a translation (and scale) of its lower-left corner.
    const Case kCases[] = {
        {"inside", 270, 430, 1, true},
        {"straddles the left edge", -60, 430, 1, true},
        {"just touches the right edge", 640, 430, 1, true},
        {"beyond the right edge", 650, 430, 1, false},
        {"below the bottom", 270, -120, 1, false},
        {"above the top", 270, 1000, 1, false},
        {"scaled up to reach back in", -300, 430, 4, true},
    };
    e2d::Camera::visitingCamera = director_->getRunningScene()->getDefaultCamera();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Mat4 transform;
        Mat4::createTranslation(c.x, c.y, 0, &transform);
        // Writing the diagonal scales the box from its lower-left corner and leaves the
        // translation alone. At x = -300 a scale of 4 makes it 400 wide, so it ends at 100, inside
        // the view; unscaled it would end at -200.
        transform.m[0] = c.scale;
        transform.m[5] = c.scale;
        EXPECT_EQ(director_->getRenderer()->isVisibleOnScreen(transform, Size(100, 100)), c.visible);
    }
}

TEST_F(RendererCullingTest, AnotherCameraNeverCulls)
{
    e2d::Camera* other = e2d::Camera::create();
    ASSERT_NE(other, nullptr);
    e2d::Camera::visitingCamera = other;
    Mat4 farAway;
    // For the default camera this box would lie far outside the 640 x 960 view.
    Mat4::createTranslation(5000, 5000, 0, &farAway);
    EXPECT_TRUE(director_->getRenderer()->isVisibleOnScreen(farAway, Size(10, 10)));
}

} // namespace
