/*
 * Checks that a custom command initialised with the 3D flag takes its depth from the camera in
 * Camera::visitingCamera, and that the depth is zero without a visiting camera or without the
 * flag.
 */
#include "renderer/CustomCommand.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "math/Mat4.h"
#include "scene/Camera.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

namespace {

using e2d::Camera;
using e2d::Mat4;

class RenderCommandDepthTest : public e2d::test::GLTest
{
protected:
    void TearDown() override
    {
        // The pointer is static, so it would still refer to this test's camera when the next test
        // runs.
        Camera::visitingCamera = nullptr;
        e2d::Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }
};

TEST_F(RenderCommandDepthTest, CommandsDrawnIn3DTakeTheVisitingCamerasDepth)
{
    Camera* camera = Camera::create();
    ASSERT_NE(camera, nullptr);
    Mat4 transform;
    Mat4::createTranslation(10, 20, -300, &transform);

    e2d::CustomCommand command;
    command.init(1.0f, transform, e2d::RenderCommand::kFlagsRenderAs3D);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getDepth(), 0.0f) << "no camera is visiting";

    Camera::visitingCamera = camera;
    command.init(1.0f, transform, e2d::RenderCommand::kFlagsRenderAs3D);
    EXPECT_FLOAT_EQ(command.getDepth(), camera->getDepthInView(transform));
    EXPECT_NE(command.getDepth(), 0.0f);

    // The camera is still visiting, so the zero depth comes from the missing flag alone. The
    // command is reused, so init also has to overwrite the depth of the previous call.
    command.init(1.0f, transform, 0);
    EXPECT_FALSE(command.is3D());
    EXPECT_EQ(command.getDepth(), 0.0f);
}

} // namespace
