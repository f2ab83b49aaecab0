/*
 * Tests how a view maps a design area onto a window and how it turns finger events into touches
 * for listeners. The fixture builds a view on the test GL context, gives it to the director and
 * runs a scene, since touch listeners hang on that scene. One listener records each callback as a
 * Batch, so a test feeds raw ids and window positions to the view and then reads what arrived from
 * batches_. Touch slots are shared by the whole class of views, so every finger must be lifted
 * before the next test.
 */
#include "platform/GLView.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/Touch.h"
#include "platform/GLViewImpl.h"
#include "renderer/GLFunctions.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/GLTest.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using e2d::Director;
using e2d::ResolutionPolicy;
using e2d::Touch;

class GLViewTest : public e2d::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the context is used.
        if (HasFatalFailure())
            return;
        director_ = Director::getInstance();
        view_ = e2d::GLViewImpl::createWithContext(context());
        director_->setOpenGLView(view_);
        director_->setProjection(Director::Projection::_2D);
        view_->setDesignResolutionSize(640, 960, ResolutionPolicy::FIXED_WIDTH);
        // Touch listeners hang on the running scene.
        scene_ = e2d::Scene::create();
        director_->runWithScene(scene_);
        // One frame puts the new scene in place before a listener is attached to it.
        director_->mainLoop();

        // The four callbacks differ in the letter they record: B for began, M for moved, E for
        // ended and C for cancelled.
        auto* listener = e2d::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, e2d::Event*) { record('B', touches); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, e2d::Event*) { record('M', touches); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, e2d::Event*) { record('E', touches); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, e2d::Event*) {
            record('C', touches);
        };
        listener_ = listener;
        director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
    }

    void TearDown() override
    {
        // Every finger lifts (the tests use ids below 64), so the class-wide slots start empty for
        // the next test.
        std::vector<intptr_t> ids;
        for (intptr_t id = 0; id < 64; ++id)
            ids.push_back(id);
        const std::vector<float> zeros(ids.size(), 0.0f);
        for (size_t at = 0; at < ids.size(); at += e2d::GLView::kMaxTouchesPerBatch)
            view_->handleTouchesCancel(e2d::GLView::kMaxTouchesPerBatch, &ids[at], &zeros[at], &zeros[at]);
        // Teardown runs against the order of SetUp: director and scene first, then the objects
        // waiting in the pool, and the base fixture with its GL context last.
        Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    // Copies the numbers out during the callback. The view drops its reference to a touch once the
    // touch has ended, so the pointers must not be kept without a retain.
    void record(char code, const std::vector<Touch*>& touches)
    {
        Batch batch{code, {}, {}, {}};
        for (Touch* touch : touches)
        {
            batch.slots.push_back(touch->getId());
            batch.views.push_back(touch->getLocationInView());
            batch.gl.push_back(touch->getLocation());
        }
        batches_.push_back(batch);
    }

    // Puts all the fingers down at one position in a single call, for tests that care about ids
    // and slots and not about places.
    void begin(std::vector<intptr_t> ids, float x = 0, float y = 0)
    {
        // Parentheses matter here: braces would make a vector of two elements instead of one entry
        // per id.
        const std::vector<float> xs(ids.size(), x);
        const std::vector<float> ys(ids.size(), y);
        view_->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void end(std::vector<intptr_t> ids)
    {
        const std::vector<float> zeros(ids.size(), 0.0f);
        view_->handleTouchesEnd(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
    }

    // One listener callback. The three vectors run in parallel: index i is the same touch in each.
    struct Batch
    {
        char code;
        // The touch's own id as listeners see it, not the id that was passed to the view.
        std::vector<int> slots;
        std::vector<e2d::Vec2> views;
        // The same points as in views, but with y counted upwards from the bottom of the design
        // area.
        std::vector<e2d::Vec2> gl;
    };

    Director* director_ = nullptr;
    e2d::GLView* view_ = nullptr;
    e2d::Scene* scene_ = nullptr;
    e2d::EventListener* listener_ = nullptr;
    std::vector<Batch> batches_;
};

TEST_F(GLViewTest, ResolutionPoliciesGiveScalesAndViewports)
{
    struct Case
    {
        const char* name;
        e2d::Size frame;
        e2d::Size design;
        ResolutionPolicy policy;
        // Pixels per design unit. With 1024 / 480 = 2.1333 and 768 / 320 = 2.4, CROP takes the
        // larger for both axes, LETTERBOX the smaller, and STRETCH keeps one for each.
        float scaleX, scaleY;
        // The whole design area in pixels, centred in the frame. CROP gives a width of 480 * 2.4 =
        // 1152 and x = (1024 - 1152) / 2 = -64, so it may stick out of the window.
        e2d::Rect viewport;
        // The fixed policies replace the free side by what the frame shows, rounded up: 2048 / 2.4
        // = 853.33 becomes 854, and 854 * 2.4 = 2049.6 pixels then overhang by 0.8 at either end.
        e2d::Size designAfter;
        e2d::Size visibleSize;
        // Design point at the window's corner. Under CROP 1024 / 2.4 = 426.67 units are visible,
        // so (480 - 426.67) / 2 = 26.67 are cut off on the left.
        e2d::Vec2 visibleOrigin;
    };
    const Case cases[] = {
        {"fixed width, same size",
         {640, 960},
         {640, 960},
         ResolutionPolicy::FIXED_WIDTH,
         1,
         1,
         {0, 0, 640, 960},
         {640, 960},
         {640, 960},
         {0, 0}},
        {"fixed width, taller",
         {640, 1136},
         {640, 960},
         ResolutionPolicy::FIXED_WIDTH,
         1,
         1,
         {0, 0, 640, 1136},
         {640, 1136},
         {640, 1136},
         {0, 0}},
        {"fixed width, larger",
         {1536, 2048},
         {640, 960},
         ResolutionPolicy::FIXED_WIDTH,
         2.4f,
         2.4f,
         {0, -0.8f, 1536, 2049.6f},
         {640, 854},
         {640, 854},
         {0, 0}},
        {"crop",
         {1024, 768},
         {480, 320},
         ResolutionPolicy::CROP,
         2.4f,
         2.4f,
         {-64, 0, 1152, 768},
         {480, 320},
         {426.6667f, 320},
         {26.6667f, 0}},
        {"letterbox",
         {1024, 768},
         {480, 320},
         ResolutionPolicy::LETTERBOX,
         2.13333f,
         2.13333f,
         {0, 42.6667f, 1024, 682.6667f},
         {480, 320},
         {480, 320},
         {0, 0}},
        {"fixed height rounds the width up",
         {1000, 900},
         {300, 300},
         ResolutionPolicy::FIXED_HEIGHT,
         3,
         3,
         {-1, 0, 1002, 900},
         {334, 300},
         {334, 300},
         {0, 0}},
        {"stretch",
         {1024, 768},
         {480, 320},
         ResolutionPolicy::STRETCH,
         2.13333f,
         2.4f,
         {0, 0, 1024, 768},
         {480, 320},
         {480, 320},
         {0, 0}},
        {"unset stretches",
         {1024, 768},
         {480, 320},
         ResolutionPolicy::UNSET,
         2.13333f,
         2.4f,
         {0, 0, 1024, 768},
         {480, 320},
         {480, 320},
         {0, 0}},
    };
    // Wider than the rounding of expected values such as 2.13333.
    constexpr float kTolerance = 0.001f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One view serves all the cases, so both sizes are set each time. The design call comes
        // last and works out the scales from the new frame.
        view_->setFrameSize(c.frame.width, c.frame.height);
        view_->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(view_->getScaleX(), c.scaleX, kTolerance);
        EXPECT_NEAR(view_->getScaleY(), c.scaleY, kTolerance);
        const e2d::Rect& viewport = view_->getViewPortRect();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, kTolerance);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, kTolerance);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, kTolerance);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, kTolerance);
        EXPECT_TRUE(sameSize(view_->getDesignResolutionSize(), c.designAfter));
        EXPECT_TRUE(sameSize(director_->getWinSize(), c.designAfter));
        EXPECT_NEAR(view_->getVisibleSize().width, c.visibleSize.width, kTolerance);
        EXPECT_NEAR(view_->getVisibleSize().height, c.visibleSize.height, kTolerance);
        EXPECT_NEAR(view_->getVisibleOrigin().x, c.visibleOrigin.x, kTolerance);
        EXPECT_NEAR(view_->getVisibleOrigin().y, c.visibleOrigin.y, kTolerance);

        // The projection re-applied the window viewport: the whole design area in pixels.
        EXPECT_NEAR(e2d::Camera::defaultViewport.left, c.viewport.origin.x, kTolerance);
        EXPECT_NEAR(e2d::Camera::defaultViewport.width, c.viewport.size.width, kTolerance);
        EXPECT_NEAR(e2d::Camera::defaultViewport.height, c.viewport.size.height, kTolerance);
    }
}

TEST_F(GLViewTest, ZeroDesignSizeIsIgnored)
{
    view_->setFrameSize(1024, 768);
    view_->setDesignResolutionSize(480, 320, ResolutionPolicy::CROP);
    // A zero width makes the whole call a no-op: neither the policy nor the scale changes, and 768
    // / 320 = 2.4 from the CROP call stays.
    view_->setDesignResolutionSize(0, 320, ResolutionPolicy::STRETCH);
    EXPECT_EQ(view_->getResolutionPolicy(), ResolutionPolicy::CROP);
    EXPECT_NEAR(view_->getScaleX(), 2.4f, 0.001f);
}

TEST_F(GLViewTest, ScissorRectReadsBackWhatWasSet)
{
    view_->setFrameSize(1024, 768);
    view_->setDesignResolutionSize(480, 320, ResolutionPolicy::LETTERBOX);
    view_->setScissorInPoints(10, 20, 100, 50);
    const e2d::Rect rect = view_->getScissorRect();
    // Pixel values were truncated to integers on the way in.
    const float scale = view_->getScaleX();
    // The tolerance is one pixel in design units. Here 10 * 2.1333 = 21.33 is cut to 21, which
    // reads back as 9.84.
    EXPECT_NEAR(rect.origin.x, 10, 1 / scale);
    EXPECT_NEAR(rect.origin.y, 20, 1 / scale);
    EXPECT_NEAR(rect.size.width, 100, 1 / scale);
    EXPECT_NEAR(rect.size.height, 50, 1 / scale);
}

TEST_F(GLViewTest, TouchLocationsReachListenersInGLCoordinates)
{
    view_->setFrameSize(1024, 768);
    view_->setDesignResolutionSize(480, 320, ResolutionPolicy::LETTERBOX);
    const e2d::Rect viewport = view_->getViewPortRect();

    const intptr_t ids[] = {7, 8};
    // Works backwards from design points to window positions, viewport origin plus point times
    // scale, so the fingers stand for (0, 0) and (240, 100).
    const float xs[] = {viewport.origin.x, viewport.origin.x + 240 * view_->getScaleX()};
    const float ys[] = {viewport.origin.y, viewport.origin.y + 100 * view_->getScaleY()};
    view_->handleTouchesBegin(2, ids, xs, ys);

    ASSERT_EQ(batches_.size(), 1u);
    const Batch& batch = batches_[0];
    EXPECT_EQ(batch.code, 'B');
    // Listeners see slot numbers counted from 0, not the ids 7 and 8.
    EXPECT_EQ(batch.slots, (std::vector<int>{0, 1}));
    EXPECT_NEAR(batch.views[0].x, 0, 0.001f);
    EXPECT_NEAR(batch.views[0].y, 0, 0.001f);
    // Design 480 x 320 under the 2D projection: y turns over the design height.
    EXPECT_NEAR(batch.gl[0].x, 0, 0.01f);
    EXPECT_NEAR(batch.gl[0].y, 320, 0.01f);
    EXPECT_NEAR(batch.gl[1].x, 240, 0.01f);
    // 320 - 100 = 220.
    EXPECT_NEAR(batch.gl[1].y, 220, 0.01f);

    const float moveXs[] = {viewport.origin.x + 10 * view_->getScaleX()};
    const float moveYs[] = {viewport.origin.y};
    // The count of 1 moves just the first finger, id 7.
    view_->handleTouchesMove(1, ids, moveXs, moveYs);
    ASSERT_EQ(batches_.size(), 2u);
    EXPECT_EQ(batches_[1].code, 'M');
    EXPECT_NEAR(batches_[1].gl[0].x, 10, 0.01f);
}

TEST_F(GLViewTest, FifteenSlotsReusedLowestFirst)
{
    // Sixteen fingers need two calls, because one call takes ten at most. Ids 20 to 29 fill slots
    // 0 to 9.
    begin({20, 21, 22, 23, 24, 25, 26, 27, 28, 29});
    begin({30, 31, 32, 33, 34, 35});
    ASSERT_EQ(batches_.size(), 2u);
    EXPECT_EQ(batches_[1].slots, (std::vector<int>{10, 11, 12, 13, 14})) << "the sixteenth finger gets no slot";

    // The dropped finger is not tracked: its end is skipped, so nothing is dispatched.
    end({35});
    EXPECT_EQ(batches_.size(), 2u);

    // Id 23 was the fourth finger down and so holds slot 3. Ending it frees that slot.
    end({23});
    ASSERT_EQ(batches_.size(), 3u);
    EXPECT_EQ(batches_[2].code, 'E');
    EXPECT_EQ(batches_[2].slots, (std::vector<int>{3}));

    // All the other slots are still taken, so the new finger must get slot 3 again.
    begin({40});
    ASSERT_EQ(batches_.size(), 4u);
    EXPECT_EQ(batches_[3].slots, (std::vector<int>{3}));
}

TEST_F(GLViewTest, BatchesAreCutAtTenAndRepeatedBeginsSkipped)
{
    begin({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_EQ(batches_.size(), 1u);
    // Ids 11 and 12 are cut off and never tracked, which is why ending them below sends nothing.
    EXPECT_EQ(batches_[0].slots.size(), 10u);

    // Ids already down, and the two that never got in, give an empty batch: nothing is sent.
    begin({1, 2});
    end({11, 12});
    EXPECT_EQ(batches_.size(), 1u);

    const intptr_t ids[] = {1};
    const float zero[] = {0};
    // A negative count is treated as no touches at all. The arrays hold one valid entry, so the
    // count alone decides.
    view_->handleTouchesBegin(-3, ids, zero, zero);
    EXPECT_EQ(batches_.size(), 1u);
}

TEST_F(GLViewTest, EndedTouchKeptByAListenerSurvives)
{
    Touch* kept = nullptr;
    auto* keeper = e2d::EventListenerTouchAllAtOnce::create();
    // Captures a local by reference, though the listener outlives this test body. TearDown sends
    // cancels and not ends, so the callback does not run after kept is gone.
    keeper->onTouchesEnded = [&](const std::vector<Touch*>& touches, e2d::Event*) {
        kept = touches.front();
        kept->retain();
    };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keeper, scene_);

    begin({42}, 100, 200);
    end({42});
    ASSERT_NE(kept, nullptr);
    // The count of 1 is the retain made in the callback: the view has already let go of its own
    // reference.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // The end event came in at (0, 0), so the start position must be stored apart from the current
    // one.
    EXPECT_EQ(kept->getStartLocationInView(), e2d::Vec2(100, 200));
    kept->release();
}

} // namespace
