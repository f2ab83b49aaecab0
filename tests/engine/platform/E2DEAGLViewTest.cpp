/*
 * Tests the view that joins the Director to a drawable surface, the soft keyboard and SDL input.
 * Apart from the format conversion test, each test makes a view with makeGameView, acts on it and
 * checks what comes out: sizes, frames drawn, recorded keyboard events, listener calls or
 * reference counts. Tests that need a device profile set it before the view is made, as the view
 * takes its size from it. The profile, formats, context attributes and soft keyboard are shared
 * between tests, so TearDown resets them after purging the Director.
 */
#include "platform/E2DEAGLView.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerKeyboard.h"
#include "core/EventListenerMouse.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DDirectorCaller.h"
#include "scene/Node.h"
#include "platform/E2DES2Renderer.h"
#include "platform/GLViewImpl.h"
#include "platform/KeyboardNotificationCenter.h"
#include "support/GLTest.h"
#include "support/MathPrinters.h"
#include "support/PlatformProbes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using e2d::Director;
using e2d::E2DEAGLView;
using e2d::GLViewImpl;

// The phone of the keyboard example: 320 x 480 points at scale 2.
e2d::DeviceProfile retinaPhone()
{
    e2d::DeviceProfile profile;
    profile.pixelWidth = 640;
    profile.pixelHeight = 960;
    profile.scale = 2.0f;
    return profile;
}

class E2DEAGLViewTest : public e2d::test::GLTest
{
protected:
    void TearDown() override
    {
        // The purge comes first, so the Director lets go of its view before the pool is cleared
        // and the settings behind the view are reset.
        Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        e2d::resetDeviceProfile();
        // Formats and context attributes are static settings; without these resets the values of
        // one test would reach the next.
        GLViewImpl::resetFormats();
        e2d::GLView::setGLContextAttrs(e2d::GLContextAttrs());
        e2d::SoftKeyboard::reset();
        GLTest::TearDown();
    }

    // A full-screen view at the profile's size over a headless context of its own, given to
    // the Director with the game's design resolution.
    GLViewImpl* makeGameView()
    {
        GLViewImpl* view = GLViewImpl::create("test");
        // The null goes back to the test, which has to stop on it with an ASSERT.
        if (!view)
            return nullptr;
        Director::getInstance()->setOpenGLView(view);
        // On the phone profile, 640 design units cover 640 pixels, so one design unit is one
        // pixel, or half a point.
        view->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        return view;
    }
};

TEST_F(E2DEAGLViewTest, PointSizeTimesContentScaleIsTheDrawableSize)
{
    e2d::setDeviceProfile(retinaPhone());
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    E2DEAGLView* eaglView = view->getEAGLView();
    // The view's frame is in points and its drawable in pixels: 320 * 2 = 640 and 480 * 2 = 960.
    // The frame size of the GLView is in pixels as well.
    EXPECT_EQ(eaglView->getFrame().size.width, 320);
    EXPECT_EQ(eaglView->getWidth(), 640);
    EXPECT_EQ(eaglView->getHeight(), 960);
    EXPECT_EQ(view->getFrameSize().width, 640);
    EXPECT_EQ(view->getFrameSize().height, 960);
    EXPECT_TRUE(view->isRetinaDisplay());
    eaglView->layoutIfNeeded();
    EXPECT_EQ(eaglView->getSurfaceSize().width, 640);
    EXPECT_EQ(eaglView->getSurfaceSize().height, 960);
}

TEST_F(E2DEAGLViewTest, ContextAttributesBecomeTheViewFormats)
{
    struct Case
    {
        const char* name;
        e2d::GLContextAttrs attrs;
        const char* pixelFormat;
        unsigned depthFormat;
    };
    // The six numbers are the bits for red, green, blue, alpha, depth and stencil. The last row
    // shows that near misses fall back: 8 bits per colour without alpha still gives RGB565, and
    // depth 24 without a stencil gives 16-bit depth.
    const Case cases[] = {
        {"game", {8, 8, 8, 8, 24, 8}, e2d::kEAGLColorFormatRGBA8, e2d::E2DES2Renderer::kDepth24Stencil8},
        {"initial", {5, 6, 5, 0, 16, 0}, e2d::kEAGLColorFormatRGB565, e2d::E2DES2Renderer::kDepth16},
        {"no alpha, depth 24 alone", {8, 8, 8, 0, 24, 0}, e2d::kEAGLColorFormatRGB565,
         e2d::E2DES2Renderer::kDepth16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from reset formats, so a value left by the case before cannot make a
        // check pass.
        GLViewImpl::resetFormats();
        e2d::GLView::setGLContextAttrs(c.attrs);
        GLViewImpl::convertContextAttrs();
        EXPECT_STREQ(GLViewImpl::getPixelFormat(), c.pixelFormat);
        EXPECT_EQ(GLViewImpl::getDepthFormat(), c.depthFormat);
    }
}

TEST_F(E2DEAGLViewTest, LayoutPassDrawsOneFrameEvenWhenTheSizeStays)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    Director* director = Director::getInstance();
    director->runWithScene(e2d::Scene::create());
    E2DEAGLView* eaglView = view->getEAGLView();
    // A new view already has a layout pending, and that pass draws the first frame without any
    // main loop.
    EXPECT_TRUE(eaglView->needsLayout());
    eaglView->layoutIfNeeded();
    EXPECT_EQ(director->getTotalFrames(), 1u);
    eaglView->layoutIfNeeded(); // nothing asked for a layout
    EXPECT_EQ(director->getTotalFrames(), 1u);
    // Setting the scale factor asks for a layout again, so the next pass draws once more.
    EXPECT_TRUE(view->setContentScaleFactor(1.0f));
    eaglView->layoutIfNeeded();
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(E2DEAGLViewTest, KeyboardExampleGivesTheEndRectangleInDesignUnits)
{
    e2d::setDeviceProfile(retinaPhone());
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    // The probe must exist before the keyboard opens, or the first events would be missed.
    e2d::test::IMEProbe probe;
    view->setIMEKeyboardState(true);
    ASSERT_EQ(probe.didShowCount, 1);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"willShow", "didShow"}));
    // Design units count up from the bottom edge. The keyboard ends at y 0, resting on that edge,
    // and begins at -432, its full height below the screen.
    EXPECT_TRUE(sameRect(probe.lastDidShow.end, e2d::Rect(0, 0, 640, 432)));
    EXPECT_TRUE(sameRect(probe.lastDidShow.begin, e2d::Rect(0, -432, 640, 432)));
    EXPECT_FLOAT_EQ(probe.lastDidShow.duration, 0.25f);
    E2DEAGLView* eaglView = view->getEAGLView();
    EXPECT_TRUE(eaglView->isKeyboardShown());
    // While the keyboard is shown, y is 480 - (432 + 12) = 36, the width is the keyboard's 640 and
    // the height is 0. Once it is hidden the rectangle is empty.
    EXPECT_TRUE(sameRect(eaglView->caretRectForPosition(), e2d::Rect(0, 480 - (432 + 12), 640, 0)));

    view->setIMEKeyboardState(false);
    // Only the last event is compared, so other events may come before it while hiding.
    EXPECT_EQ(probe.events.back(), "didHide");
    EXPECT_FALSE(eaglView->isKeyboardShown());
    EXPECT_TRUE(sameRect(eaglView->caretRectForPosition(), e2d::Rect()));
}

TEST_F(E2DEAGLViewTest, KeyboardNotificationArrivesOnceAfterRepeatedWindowMoves)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    E2DEAGLView* eaglView = view->getEAGLView();
    // Repeated moves must leave a single registration for keyboard notifications. If each call
    // added one, the single show below would be counted more than once.
    eaglView->didMoveToWindow();
    eaglView->didMoveToWindow();
    e2d::test::IMEProbe probe;
    view->setIMEKeyboardState(true);
    EXPECT_EQ(probe.didShowCount, 1);

    // Another edit box clicked: the stored will-show notification comes again, once.
    eaglView->doAnimationWhenAnotherEditBeClicked();
    // The repost adds willShow alone; no second didShow follows it.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"willShow", "didShow", "willShow"}));
}

TEST_F(E2DEAGLViewTest, RepostBeforeAnyKeyboardDoesNothing)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    e2d::test::IMEProbe probe;
    // No will-show notification has been stored yet, so there is nothing to send again.
    view->getEAGLView()->doAnimationWhenAnotherEditBeClicked();
    EXPECT_TRUE(probe.events.empty());
}

TEST_F(E2DEAGLViewTest, MarkedTextIsDroppedByInsertAndCommittedByUnmark)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    E2DEAGLView* eaglView = view->getEAGLView();
    e2d::test::IMEProbe probe;
    // Becoming first responder opens the keyboard, which is why willShow and didShow head the list
    // below.
    ASSERT_TRUE(eaglView->becomeFirstResponder());

    // Marking text sends nothing by itself. The insert then replaces the marked "ni", so only the
    // inserted text goes out.
    eaglView->setMarkedText("ni");
    eaglView->insertText("你");
    eaglView->unmarkText(); // nothing marked any more
    // Here nothing replaces the marked text, so unmarking sends it as an insert.
    eaglView->setMarkedText("ha");
    eaglView->unmarkText();
    // Deleting while "x" is marked sends one delete and drops the mark; "x" itself is not
    // inserted.
    eaglView->setMarkedText("x");
    eaglView->deleteBackward();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"willShow", "didShow", "insert:你", "insert:ha", "delete"}));
    EXPECT_FALSE(eaglView->getMarkedText().has_value());
}

TEST_F(E2DEAGLViewTest, ResponderStateFollowsTheKeyboardState)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    E2DEAGLView* eaglView = view->getEAGLView();
    // Made from code, the view does not take the keyboard on its own.
    EXPECT_FALSE(eaglView->canBecomeFirstResponder());
    // Asking through the view makes it first responder in spite of the refusal above. Closing the
    // keyboard ends that, and the refusal holds again.
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(eaglView->isFirstResponder());
    view->setIMEKeyboardState(false);
    EXPECT_FALSE(eaglView->isFirstResponder());
    EXPECT_FALSE(eaglView->canBecomeFirstResponder());
}

// The wheel reaches listeners where the pointer is, in design points from the bottom left, by the
// lines turned (away from the user positive, a flipped wheel turned back); a wheel that does not turn
// sends nothing.
TEST_F(E2DEAGLViewTest, TheWheelReachesListenersAtThePointer)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> seen;
    auto* wheel = e2d::EventListenerMouse::create();
    ASSERT_NE(wheel, nullptr);
    wheel->onMouseScroll = [&seen](e2d::EventMouse* event) {
        // An entry is "x,y" and the first four characters of the scroll value: 2.000000 becomes
        // "2.00", while -1.000000 becomes "-1.0" because the sign takes one place.
        seen.push_back(std::to_string(std::lround(event->getLocation().x)) + "," +
                       std::to_string(std::lround(event->getLocation().y)) + " " +
                       std::to_string(event->getScrollY()).substr(0, 4));
    };
    e2d::Node* node = e2d::Node::create();
    ASSERT_NE(node, nullptr);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, node);
    // The listener is tied to the node, so the node is entered by hand to be running when the
    // events come.
    node->onEnter();
    std::vector<SDL_Event> events;
    // Two lines on a normal wheel stay 2, one line on a flipped wheel becomes -1, and the wheel
    // with 0 lines must add no entry.
    for (const auto& [lines, direction] : {std::pair{2.0f, SDL_MOUSEWHEEL_NORMAL}, std::pair{1.0f, SDL_MOUSEWHEEL_FLIPPED},
                                           std::pair{0.0f, SDL_MOUSEWHEEL_NORMAL}})
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // The whole-number wheel.y stays 0 from the initialisation, so the expected values can
        // come only from preciseY.
        event.wheel.preciseY = lines;
        event.wheel.direction = direction;
        // SDL measures y from the top of the window and the listener from the bottom: 960 - 200 =
        // 760, while x stays 100.
        event.wheel.mouseX = 100;
        event.wheel.mouseY = 200;
        events.push_back(event);
    }
    view->getEAGLView()->handleEvents(events.data(), events.size());
    node->onExit();
    // The callback holds the local list by reference, so the listener must be gone before the test
    // returns.
    Director::getInstance()->getEventDispatcher()->removeEventListener(wheel);
    EXPECT_EQ(seen, (std::vector<std::string>{"100,760 2.00", "100,760 -1.0"}));
}

// Escape and AC_Back arrive as the back key, pressed then released; other keys are not passed on.
TEST_F(E2DEAGLViewTest, EscapeAndTheBackKeyReachListenersAsTheBackKey)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> seen;
    auto* keys = e2d::EventListenerKeyboard::create();
    ASSERT_NE(keys, nullptr);
    // Both callbacks write to one list, so the order of press and release is checked too.
    keys->onKeyPressed = [&seen](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
        seen.push_back("down " + std::to_string(static_cast<int>(code)));
    };
    keys->onKeyReleased = [&seen](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
        seen.push_back("up " + std::to_string(static_cast<int>(code)));
    };
    // A running node, as a scene listens.
    e2d::Node* node = e2d::Node::create();
    ASSERT_NE(node, nullptr);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    node->onEnter();
    std::vector<SDL_Event> events;
    // Three keys with a press and a release each make six events. The two for SDLK_a are dropped,
    // which leaves four entries.
    for (const SDL_Keycode code : {SDLK_ESCAPE, SDLK_a, SDLK_AC_BACK})
    {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = code;
            events.push_back(event);
        }
    }
    view->getEAGLView()->handleEvents(events.data(), events.size());
    node->onExit();
    Director::getInstance()->getEventDispatcher()->removeEventListener(keys);
    // 6 is the numeric value of the back key's code, so renumbering the KeyCode enum would change
    // these strings.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 6", "up 6", "down 6", "up 6"}));
}

TEST_F(E2DEAGLViewTest, KeyboardSlideMovesTheFrameFromItsOriginalPlace)
{
    e2d::setDeviceProfile(retinaPhone());
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    E2DEAGLView* eaglView = view->getEAGLView();
    // The distance of 100 is 50 points at scale 2, and the frame moves up by it, from y 0 to -50.
    eaglView->doAnimationWhenKeyboardMoveWithDuration(0.25f, 100);
    EXPECT_TRUE(sameRect(eaglView->getFrame(), e2d::Rect(0, -50, 320, 480)));
    // A negative distance counts as 0 and is taken from the original place, so the frame returns
    // there. Without the limit y would be 5; taken from the moved frame it would stay at -50.
    eaglView->doAnimationWhenKeyboardMoveWithDuration(0.25f, -10);
    EXPECT_TRUE(sameRect(eaglView->getFrame(), e2d::Rect(0, 0, 320, 480)));
}

TEST_F(E2DEAGLViewTest, EndReleasesTheViewAndTheDriver)
{
    GLViewImpl* view = makeGameView();
    ASSERT_NE(view, nullptr);
    E2DEAGLView* eaglView = view->getEAGLView();
    // This extra reference keeps the view alive, so it can still be inspected after the purge.
    eaglView->retain();
    // Running the pool's pending releases first leaves only lasting references to count: the
    // test's own and one more, which the purge gives up.
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(eaglView->hasSuperview());
    EXPECT_EQ(eaglView->getReferenceCount(), 2u);
    // The loop is started so that the purge has to deal with a running driver, not an idle one.
    e2d::E2DDirectorCaller::sharedDirectorCaller()->startMainLoop();
    Director::getInstance()->purgeDirector();
    EXPECT_FALSE(e2d::E2DDirectorCaller::exists());
    EXPECT_FALSE(eaglView->hasSuperview());
    EXPECT_EQ(eaglView->getReferenceCount(), 1u);
    eaglView->release();
}

} // namespace
