#pragma once

#include "../scene/DirectorFixture.h"
#include "core/Director.h"
#include "extension/ScrollView.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace e2d::test {

// The Director over the headless view with a fake wall clock stepped one 60 Hz frame at a time,
// a running scene, and touches fed to the view as the platform sends them.
class ScrollFixture : public DirectorFixture
{
public:
    static constexpr double kFrame = 1.0 / 60.0;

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
        frame();
    }

    void TearDown() override
    {
        DirectorFixture::TearDown();
        Director::setWallClock({});
    }

    // One whole frame, `seconds` after the last.
    void frame(double seconds = kFrame)
    {
        const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
        const int64_t total = now_.seconds * 1000000 + now_.microseconds + micros;
        now_ = {total / 1000000, total % 1000000};
        director_->mainLoop();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    // A touch at window points (origin bottom left), sent as the view would.
    void touch(const std::string& phase, float x, float y, intptr_t id = 1)
    {
        GLView* view = director_->getOpenGLView();
        const intptr_t ids[] = {id};
        const float xs[] = {x};
        const float ys[] = {960.0f - y};
        if (phase == "begin")
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (phase == "move")
            view->handleTouchesMove(1, ids, xs, ys);
        else if (phase == "end")
            view->handleTouchesEnd(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }

    // Points a finger must move before a drag scrolls: 7/160 inch at the device's density (7
    // points at 160 dpi).
    static float threshold()
    {
        return extension::ScrollView::kMoveInch * static_cast<float>(Device::getDPI());
    }

    static ::testing::AssertionResult sizeIs(const Size& actual, const Size& expected)
    {
        if (actual.equals(expected))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "size (" << actual.width << ", " << actual.height << ") expected ("
                                             << expected.width << ", " << expected.height << ")";
    }

    Scene* scene_ = nullptr;
    Director::WallTime now_;
};

} // namespace e2d::test
