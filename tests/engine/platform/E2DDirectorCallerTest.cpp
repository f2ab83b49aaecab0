/*
 * Checks the main-loop driver: how seconds become a whole count of screen refreshes, how an
 * interval change restarts the loop, and how far apart ticks fall. The first two tests use the
 * shared caller without a view. The pacing tests replace its clock and sleep, so time moves only
 * by what the driver sleeps or a test adds, and they record the time at the Director's after-draw
 * event. The caller is shared state, so it has to be destroyed after a test, by the test, by
 * TearDown or by the Director's purge.
 */
#include "platform/E2DDirectorCaller.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"
#include "scene/Scene.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using e2d::Director;
using e2d::E2DDirectorCaller;
using Clock = std::chrono::steady_clock;

TEST(E2DDirectorCaller, IntervalCountsScreenRefreshes)
{
    struct Case
    {
        const char* name;
        double seconds;
        int interval;
    };
    // The expected count is the seconds times 60 refreshes: 0.25 * 60 = 15 and 0.5 * 60 = 30. Both
    // 0.001 and 0 must come out as 1, not 0.
    const Case cases[] = {
        {"1/60 s", 1.0 / 60, 1}, {"1/30 s", 1.0 / 30, 2},     {"pause, 0.25 s", 0.25, 15},
        {"0.5 s", 0.5, 30},      {"below one refresh", 0.001, 1}, {"zero", 0.0, 1},
    };
    E2DDirectorCaller* caller = E2DDirectorCaller::sharedDirectorCaller();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->getInterval(), c.interval);
    }
    // The next user of the shared caller must not find the interval set here.
    E2DDirectorCaller::destroy();
}

TEST(E2DDirectorCaller, IntervalChangeWhileRunningMakesOneNewLoop)
{
    E2DDirectorCaller* caller = E2DDirectorCaller::sharedDirectorCaller();
    EXPECT_FALSE(caller->isRunning());
    caller->startMainLoop();
    // Read after the first start, so the check below measures only what the interval change adds.
    const int loops = caller->getLoopsStarted();
    caller->setAnimationInterval(0.25);
    EXPECT_TRUE(caller->isRunning());
    EXPECT_EQ(caller->getLoopsStarted(), loops + 1);
    // A stopped loop starts again with an interval change.
    caller->stopMainLoop();
    caller->setAnimationInterval(1.0 / 60);
    EXPECT_TRUE(caller->isRunning());
    E2DDirectorCaller::destroy();
    EXPECT_FALSE(E2DDirectorCaller::exists());
}

// Ticks driven on a fake clock that moves only when the driver sleeps (or a test stalls it).
class DriverPacingTest : public e2d::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it must be checked
        // here before the context is used.
        if (HasFatalFailure())
            return;
        E2DDirectorCaller::setClock([this] { return now_; });
        E2DDirectorCaller::setSleep([this](Clock::duration d) { now_ += d; });
        Director* director = Director::getInstance();
        director->setOpenGLView(e2d::GLViewImpl::createWithContext(context()));
        director->runWithScene(e2d::Scene::create());
        // The first show's frame is drawn before the loop starts.
        director->getOpenGLView()->getEAGLView()->layoutIfNeeded();
        // Added after the first layout, so the frame drawn there is not recorded. onFrame_ gets
        // the frame's number, counted from 1, after its time is stored; a stall added there
        // therefore falls into the gap that follows the frame.
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [this](e2d::EventCustom*) {
            tickTimes_.push_back(now_);
            if (onFrame_)
                onFrame_(static_cast<int>(tickTimes_.size()));
        });
    }

    void TearDown() override
    {
        // These hooks capture the fixture or a test's locals, so they must not outlive the test.
        E2DDirectorCaller::setClock(nullptr);
        E2DDirectorCaller::setSleep(nullptr);
        E2DDirectorCaller::setBeforeFrame(nullptr);
        E2DDirectorCaller::destroy();
        // A test that ends the Director inside a tick leaves no view here, and the purge is then
        // skipped.
        if (Director::getInstance()->getOpenGLView())
            Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    // Gaps between frames in whole milliseconds, rounded.
    std::vector<int> gapsInMilliseconds() const
    {
        std::vector<int> gaps;
        for (size_t i = 1; i < tickTimes_.size(); ++i)
        {
            const double ms = std::chrono::duration<double, std::milli>(tickTimes_[i] - tickTimes_[i - 1]).count();
            // Adding 0.5 before the cut rounds to the nearest: 16.67 ms gives 17, where the cut
            // alone would give 16.
            gaps.push_back(static_cast<int>(ms + 0.5));
        }
        return gaps;
    }

    Clock::time_point now_{std::chrono::seconds(1000)};
    std::vector<Clock::time_point> tickTimes_;
    // Empty unless a test sets it; the draw listener checks for that before the call.
    std::function<void(int)> onFrame_;
};

TEST_F(DriverPacingTest, TicksFollowTheIntervalWithoutBurstAfterAStall)
{
    onFrame_ = [this](int frame) {
        if (frame == 3)
            now_ += std::chrono::milliseconds(100); // this frame took long
    };
    E2DDirectorCaller* caller = E2DDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(1.0 / 60);
    EXPECT_EQ(E2DDirectorCaller::runMainLoop(6), 6);
    // Frame 3 stalls for 100 ms, so the third gap is 100: the late tick comes at once, with no
    // sleep added. The gaps after it are 17 again, as the missed ticks are not made up in a burst.
    EXPECT_EQ(gapsInMilliseconds(), (std::vector<int>{17, 17, 100, 17, 17}));
}

TEST_F(DriverPacingTest, SlowerIntervalSpacesTicksFurther)
{
    E2DDirectorCaller::sharedDirectorCaller()->setAnimationInterval(0.25);
    EXPECT_EQ(E2DDirectorCaller::runMainLoop(3), 3);
    // Three frames leave two gaps, each of 15 refreshes: 15 / 60 s = 250 ms.
    EXPECT_EQ(gapsInMilliseconds(), (std::vector<int>{250, 250}));
}

TEST_F(DriverPacingTest, TheHookBeforeAFrameRunsOnceEachTickWithTheLastFrameDrawn)
{
    // What the hook sees: the frames drawn so far and whether the context is current.
    std::vector<std::pair<size_t, bool>> calls;
    // The hook runs ahead of its tick's drawing, so the first call sees 0 frames and the third
    // sees 2.
    E2DDirectorCaller::setBeforeFrame([this, &calls] {
        calls.emplace_back(tickTimes_.size(), Director::getInstance()->getOpenGLView()->getEAGLView()->getContext()->isCurrent());
    });
    E2DDirectorCaller::sharedDirectorCaller()->setAnimationInterval(1.0 / 60);
    EXPECT_EQ(E2DDirectorCaller::runMainLoop(3), 3);
    EXPECT_EQ(calls, (std::vector<std::pair<size_t, bool>>{{0, true}, {1, true}, {2, true}}));
    EXPECT_EQ(tickTimes_.size(), 3u);
}

TEST_F(DriverPacingTest, DirectorEndingInsideATickStopsTheLoop)
{
    // Calling end() in frame 2 does not purge at once. The purge takes the next tick, which counts
    // as run but draws nothing, hence 3 ticks and 2 recorded frames.
    onFrame_ = [](int frame) {
        if (frame == 2)
            Director::getInstance()->end();
    };
    E2DDirectorCaller::sharedDirectorCaller()->setAnimationInterval(1.0 / 60);
    // Two frames, then the tick that purges the Director (and with its view, the driver).
    EXPECT_EQ(E2DDirectorCaller::runMainLoop(50), 3);
    EXPECT_FALSE(E2DDirectorCaller::exists());
    EXPECT_EQ(tickTimes_.size(), 2u);
}

} // namespace
