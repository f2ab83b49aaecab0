#pragma once

#include "../scene/DirectorFixture.h"
#include "core/Director.h"
#include "platform/GLView.h"
#include "scene/Scene.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace e2d::test {

// Sizes compare exactly: the values in these tests are whole or halves.
inline ::testing::AssertionResult sizeIs(const Size& actual, float width, float height)
{
    if (actual.width == width && actual.height == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "size (" << actual.width << ", " << actual.height << ") expected ("
                                         << width << ", " << height << ")";
}

// The Director on the headless view with a fake wall clock and a running scene; touches go in
// through the view as the platform would send them.
class UiFixture : public DirectorFixture
{
protected:
    void SetUp() override
    {
        now_ = {1000, 0};
        Director::setWallClock([this](Director::WallTime& out) {
            out = now_;
            return true;
        });
        DirectorFixture::SetUp();
        if (HasFatalFailure())
            return;
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        director_->mainLoop();
    }

    void TearDown() override
    {
        DirectorFixture::TearDown();
        Director::setWallClock({});
    }

    // Advances the fake clock and runs one frame.
    void tick(double seconds)
    {
        const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
        const int64_t total = now_.seconds * 1000000 + now_.microseconds + micros;
        now_ = {total / 1000000, total % 1000000};
        director_->mainLoop();
    }

    // A touch at a world point (origin bottom left), sent as the view would.
    void touch(const std::string& phase, Vec2 point)
    {
        GLView* view = director_->getOpenGLView();
        const intptr_t ids[] = {1};
        const float xs[] = {point.x};
        const float ys[] = {960.0f - point.y};
        if (phase == "begin")
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (phase == "move")
            view->handleTouchesMove(1, ids, xs, ys);
        else if (phase == "end")
            view->handleTouchesEnd(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }

    Director::WallTime now_;
    Scene* scene_ = nullptr;
};

} // namespace e2d::test
