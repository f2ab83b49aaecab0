#pragma once

#include "core/AutoreleasePool.h"
#include "core/Color.h"
#include "core/Director.h"
#include "platform/GLViewImpl.h"
#include "scene/Camera.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace e2d::test {

// The Director with the headless 640 x 960 view under the 2D projection; frames clear to black.
class DirectorFixture : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        director_ = Director::getInstance();
        director_->setOpenGLView(GLViewImpl::createWithContext(context()));
        director_->setProjection(Director::Projection::_2D);
    }

    void TearDown() override
    {
        Camera::visitingCamera = nullptr;
        Director::getInstance()->purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    // A scene whose backdrop is an opaque white layer far behind everything else, so translucent
    // drawing shows against it.
    static Scene* sceneOverWhite()
    {
        Scene* scene = Scene::create();
        scene->addChildAtZOrder(LayerColor::createWithColor(Color4B(255, 255, 255, 255)), -1000);
        return scene;
    }

    // Runs the scene (when it is not running yet) and draws one frame.
    void runAndDraw(Scene* scene)
    {
        if (director_->getRunningScene() != scene)
            director_->runWithScene(scene);
        director_->mainLoop();
    }

    static ::testing::AssertionResult near(const HeadlessGLContext::Pixel& p, Color4B expected, int tolerance = 3)
    {
        if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
            std::abs(p.b - expected.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") expected (" << int(expected.r)
               << ", " << int(expected.g) << ", " << int(expected.b) << ")";
    }

    Director* director_ = nullptr;
};

} // namespace e2d::test
