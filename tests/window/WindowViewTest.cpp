// The platform view over a real SDL window. This binary runs under a virtual X server
// (xvfb-run); without one SDL falls back to its offscreen driver and every test here fails.

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "platform/Application.h"
#include "platform/ApplicationDelegate.h"
#include "platform/E2DDirectorCaller.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/KeyboardNotificationCenter.h"
#include "platform/WindowGLSurface.h"
#include "renderer/GLFunctions.h"
#include "scene/Scene.h"
#include "support/MathPrinters.h"
#include "support/PlatformProbes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2d::Director;
using e2d::E2DEAGLView;
using e2d::GLViewImpl;

// Records the life-cycle calls the window makes.
class DelegateProbe : public e2d::ApplicationDelegate
{
public:
    std::vector<std::string> calls;
    void applicationWillResignActive() override { calls.push_back("resign"); }
    void applicationDidBecomeActive() override { calls.push_back("active"); }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationWillTerminate() override { calls.push_back("terminate"); }
};

// Counts two of the life-cycle calls. The test does no more than construct one for the calls to
// reach it.
class ProbeApplication : public e2d::Application
{
public:
    int backgrounds = 0;
    int foregrounds = 0;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

// Gives every test a real window with a running scene, a recorder for the touches that scene gets,
// and an empty event queue. Tests build events with the helpers and hand them to deliver, so what
// the view sees in a poll is chosen by the test.
class WindowViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        E2DEAGLView::setUsesWindow(true);
        view_ = GLViewImpl::create("window test");
        ASSERT_NE(view_, nullptr) << "no window: these tests need an X server (run them through xvfb-run)";
        // A view made on SDL's fallback driver is not null either, so the driver is checked by
        // name.
        ASSERT_EQ(e2d::WindowGLSurface::videoDriverName(), "x11");
        eaglView_ = view_->getEAGLView();
        // The cast gives null when the view draws into another kind of context, and the assert
        // below stops the test there.
        window_ = dynamic_cast<e2d::WindowGLSurface*>(eaglView_->getContext());
        ASSERT_NE(window_, nullptr);
        Director* director = Director::getInstance();
        director->setOpenGLView(view_);
        director->setProjection(Director::Projection::_2D);
        view_->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        scene_ = e2d::Scene::create();
        director->runWithScene(scene_);
        eaglView_->layoutIfNeeded();
        recorder_.attach(scene_);
        // What the window system said on its own (shown, exposed) is not the tests' business.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override
    {
        // The delegates are locals of the test bodies and are already gone when this runs. The
        // pointer is dropped first so that purging the Director cannot call through it.
        e2d::ApplicationDelegate::set(nullptr);
        // The test that closes the window ends with the Director holding no view, so there is
        // nothing left to purge then.
        if (Director::getInstance()->getOpenGLView())
            Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        E2DEAGLView::setUsesWindow(false);
        e2d::SoftKeyboard::reset();
    }

    // Only the kind of window event is given. Its data fields stay zero, so a size change made
    // here carries no size.
    SDL_Event windowEvent(SDL_WindowEventID id) const
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window_->getWindowId();
        event.window.event = static_cast<Uint8>(id);
        return event;
    }

    // The default of 0 for which is an ordinary mouse. SDL_TOUCH_MOUSEID is SDL's mark for mouse
    // events it makes out of touches, and one test passes it to see them dropped.
    SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) const
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window_->getWindowId();
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    SDL_Event mouseMotion(int x, int y) const
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window_->getWindowId();
        // The motion claims that the left button is held, so a test that expects it to be ignored
        // is not helped by an empty button state.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }

    // Positions run from 0 to 1 across the window, as SDL reports them for fingers, not in pixels.
    // All fingers share one touch device and differ only in their id.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }

    static SDL_Event key(SDL_Keycode code)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = code;
        return event;
    }

    static SDL_Event text(Uint32 type, const char* value)
    {
        SDL_Event event{};
        event.type = type;
        // Input and editing events keep their text in different members of SDL's union, so each
        // type fills its own. Both copies stop at the member's fixed array and end in a null.
        if (type == SDL_TEXTINPUT)
            SDL_strlcpy(event.text.text, value, sizeof(event.text.text));
        else
            SDL_strlcpy(event.edit.text, value, sizeof(event.edit.text));
        return event;
    }

    // Queues the events through SDL and lets the view take them, as one tick does.
    void deliver(std::vector<SDL_Event> events)
    {
        // All events are in the queue before the view polls once; batching is only visible that
        // way. If a push fails, the ASSERT returns from here and no poll happens.
        for (SDL_Event& event : events)
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        view_->pollEvents();
    }

    GLViewImpl* view_ = nullptr;
    E2DEAGLView* eaglView_ = nullptr;
    e2d::WindowGLSurface* window_ = nullptr;
    e2d::Scene* scene_ = nullptr;
    e2d::test::TouchRecorder recorder_;
};

TEST_F(WindowViewTest, RedClearReachesTheWindow)
{
    // The window has exactly the design's size, so the scale is 1 and the other tests can compare
    // window positions with design points directly, until one resizes the window.
    EXPECT_EQ(eaglView_->getWidth(), 640);
    EXPECT_EQ(eaglView_->getHeight(), 960);
    EXPECT_EQ(window_->getDrawableWidth(), 640);
    EXPECT_EQ(window_->getDrawableHeight(), 960);
    ASSERT_TRUE(eaglView_->makeContextCurrent());
    e2d::gl::ClearColor(1, 0, 0, 1);
    e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
    view_->swapBuffers();
    unsigned char pixel[4] = {};
    // Reads one pixel from the middle of the 640 by 960 drawable; a clear value of 1 comes back as
    // 255 in a byte.
    e2d::gl::ReadPixels(320, 480, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(WindowViewTest, MousePressMoveReleaseIsOneTouch)
{
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), mouseMotion(110, 210),
             mouseButton(SDL_MOUSEBUTTONUP, 110, 210)});
    // The summary has one entry for each batch: a letter for the phase (began, moved, ended, and C
    // for cancelled further down) and the number of touches in it.
    EXPECT_EQ(recorder_.summary(), "B1 M1 E1");
    ASSERT_EQ(recorder_.batches.size(), 3u);
    // The press and the release must use the same slot, or they would be two touches.
    EXPECT_EQ(recorder_.batches[0].slots, recorder_.batches[2].slots);
    EXPECT_EQ(recorder_.batches[0].points[0], e2d::Vec2(100, 200));
    EXPECT_EQ(recorder_.batches[2].points[0], e2d::Vec2(110, 210));
}

// A window resized to another shape shows the whole design, letterboxed, and a click lands on
// the design point drawn under it.
TEST_F(WindowViewTest, AResizedWindowKeepsTheDesignLetterboxedAndTouchesFollowIt)
{
    SDL_SetWindowSize(window_->getWindow(), 700, 500);
    deliver({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)});
    ASSERT_EQ(window_->getDrawableWidth(), 700);
    ASSERT_EQ(window_->getDrawableHeight(), 500);
    EXPECT_TRUE(view_->getDesignResolutionSize().equals(e2d::Size(640, 960)));
    EXPECT_TRUE(Director::getInstance()->getWinSize().equals(e2d::Size(640, 960)));
    // The smaller of 700 / 640 = 1.09 and 500 / 960 = 0.52 wins. The picture is then 333.3 wide,
    // which leaves (700 - 333.3) / 2 = 183.3 on each side and nothing above or below.
    const float scale = 500.0f / 960.0f;
    EXPECT_FLOAT_EQ(view_->getScaleX(), scale);
    EXPECT_FLOAT_EQ(view_->getScaleY(), scale);
    EXPECT_NEAR(view_->getViewPortRect().origin.x, (700.0f - 640.0f * scale) / 2, 0.01f);
    EXPECT_NEAR(view_->getViewPortRect().origin.y, 0.0f, 0.01f);
    // The picture's centre and its top left corner.
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 350, 250), mouseButton(SDL_MOUSEBUTTONUP, 350, 250)});
    // Window x 184 is 0.67 inside the picture's left edge and y is 1, which come to about (1.3,
    // 1.9) in the design. That is why the corner is checked to 2 and the centre to 1.
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 184, 1), mouseButton(SDL_MOUSEBUTTONUP, 184, 1)});
    // Each click gives a began and an ended batch, so batches 0 and 2 are the two presses.
    ASSERT_EQ(recorder_.batches.size(), 4u);
    EXPECT_NEAR(recorder_.batches[0].points[0].x, 320.0f, 1.0f);
    EXPECT_NEAR(recorder_.batches[0].points[0].y, 480.0f, 1.0f);
    EXPECT_NEAR(recorder_.batches[2].points[0].x, 0.0f, 2.0f);
    EXPECT_NEAR(recorder_.batches[2].points[0].y, 0.0f, 2.0f);
}

TEST_F(WindowViewTest, MouseEventsMadeFromTouchesAndOtherButtonsAreIgnored)
{
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5);
    right.button.button = SDL_BUTTON_RIGHT;
    // Three events with three reasons to be dropped: a press made from a touch, a press of the
    // right button, and a motion with no accepted press before it.
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), right, mouseMotion(20, 20)});
    EXPECT_EQ(recorder_.summary(), "");
}

TEST_F(WindowViewTest, TwelveFingersComeInBatchesOfTen)
{
    ASSERT_TRUE(eaglView_->isMultipleTouchEnabled());
    std::vector<SDL_Event> down;
    std::vector<SDL_Event> up;
    for (int i = 0; i < 12; ++i)
    {
        // The fingers stand 0.05 apart, from 0 to 0.55 of the width, all at half height. Finger 2
        // is therefore at 0.1 × 640 = 64 and 0.5 × 960 = 480.
        down.push_back(finger(SDL_FINGERDOWN, i, 0.05f * static_cast<float>(i), 0.5f));
        up.push_back(finger(SDL_FINGERUP, i, 0.05f * static_cast<float>(i), 0.5f));
    }
    deliver(down);
    // All twelve went down in one poll, but a batch holds at most ten, so the other two follow in
    // a second one.
    EXPECT_EQ(recorder_.summary(), "B10 B2");
    // Normalised finger positions become pixels of the drawable.
    EXPECT_EQ(recorder_.batches[0].points[2], e2d::Vec2(64, 480));
    deliver(up);
    EXPECT_EQ(recorder_.summary(), "B10 B2 E10 E2");
}

TEST_F(WindowViewTest, WithMultipleTouchOffOnlyTheFirstFingerCounts)
{
    eaglView_->setMultipleTouchEnabled(false);
    // Finger 7 comes first and owns the touch. Finger 8 moves before it, so a view that followed
    // the latest finger would report (192, 288) instead of the (320, 480) checked below.
    deliver({finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 8, 0.2f, 0.2f),
             finger(SDL_FINGERMOTION, 8, 0.3f, 0.3f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
             finger(SDL_FINGERUP, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 8, 0.3f, 0.3f)});
    EXPECT_EQ(recorder_.summary(), "B1 M1 E1");
    EXPECT_EQ(recorder_.batches[1].points[0], e2d::Vec2(320, 480));
}

TEST_F(WindowViewTest, FocusLostMidPressCancelsTheTouch)
{
    DelegateProbe delegate;
    e2d::ApplicationDelegate::set(&delegate);
    // Losing focus closes the touch, so the release that follows finds none to end and adds no
    // batch.
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 50, 60), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
             mouseButton(SDL_MOUSEBUTTONUP, 50, 60)});
    EXPECT_EQ(recorder_.summary(), "B1 C1");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"resign"}));
}

TEST_F(WindowViewTest, WindowLifeCycleGoesToTheApplicationDelegate)
{
    DelegateProbe delegate;
    e2d::ApplicationDelegate::set(&delegate);
    // Six events give four calls: the first restore and the second minimise change nothing and are
    // passed over.
    deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_RESTORED),
             windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
             windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_CLOSE)});
    // A restore without a minimise before it is no return to the foreground.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"active", "background", "foreground", "terminate"}));
}

TEST_F(WindowViewTest, DefaultDelegateForwardsToTheApplicationAndEndsOnClose)
{
    // No delegate is set in this test, so the default one is at work.
    ProbeApplication application;
    deliver({windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(application.backgrounds, 1);
    EXPECT_EQ(application.foregrounds, 1);
    deliver({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    // The Director ends on its next tick, taking the window with it.
    Director::getInstance()->mainLoop();
    // The Director has let go of the view here, so view_ and the pointers taken from it must not
    // be used after this; TearDown asks the Director instead.
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(WindowViewTest, TextInputRunsOnlyWhileTheViewIsFirstResponder)
{
    e2d::test::IMEProbe probe;
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Before the keyboard is asked for, neither text nor Backspace may reach the input side.
    deliver({text(SDL_TEXTINPUT, "ignored"), key(SDLK_BACKSPACE)});
    EXPECT_TRUE(probe.events.empty());

    view_->setIMEKeyboardState(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The unfinished composition "ni" inserts nothing. Backspace comes out as a delete and Return
    // as an inserted line break, although both arrive as key events and not as text.
    deliver({text(SDL_TEXTEDITING, "ni"), text(SDL_TEXTINPUT, "你"), key(SDLK_BACKSPACE), key(SDLK_RETURN)});
    EXPECT_EQ(probe.events,
              (std::vector<std::string>{"willShow", "didShow", "insert:你", "delete", "insert:\n"}));
    EXPECT_PRED2([](const e2d::Rect& a, const e2d::Rect& b) { return a.equals(b); }, probe.lastDidShow.end,
                 e2d::Rect(0, 0, 640, 432));

    view_->setIMEKeyboardState(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(probe.events.back(), "didHide");
}

TEST_F(WindowViewTest, TickPumpsEventsAndDrawsIntoTheWindow)
{
    // The wait between ticks is replaced by nothing, so the two ticks below run at once. It is a
    // static setting and is put back at the end.
    e2d::E2DDirectorCaller::setSleep([](std::chrono::steady_clock::duration) {});
    e2d::E2DDirectorCaller::sharedDirectorCaller()->startMainLoop();
    SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 1, 2);
    // Pushed without deliver, and so without a poll: only the tick's own polling can bring this
    // press to the recorder.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    // Taken after the loop is started, so the comparison counts just the ticks that runMainLoop
    // makes.
    const unsigned frames = Director::getInstance()->getTotalFrames();
    EXPECT_EQ(e2d::E2DDirectorCaller::runMainLoop(2), 2);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 2);
    EXPECT_EQ(recorder_.summary(), "B1");
    e2d::E2DDirectorCaller::setSleep(nullptr);
}

} // namespace
