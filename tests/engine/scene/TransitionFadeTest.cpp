/*
 * Plays fades between scenes frame by frame on a fake clock and checks the veil, the pixels, the
 * life-cycle hooks and the touches. A test asks the Director for a scene change, then calls
 * tick(), which moves the clock and runs the main loop; the change takes effect in that frame.
 * Probe scenes and touch layers write to the fixture's log_, which tests clear after set-up and
 * later compare as a whole, so both the entries and their order count.
 */
#include "scene/TransitionFade.h"

#include "DirectorFixture.h"
#include "core/EventDispatcher.h"
#include "core/EventTouch.h"
#include "core/Touch.h"
#include "scene/Layer.h"
#include "scene/ActionIntervals.h"
#include "scene/LayerColor.h"
#include "scene/Node.h"

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using Log = std::vector<std::string>;

// A scene that records its life-cycle hooks.
class ProbeScene : public Scene
{
public:
    // Gives an autoreleased scene, or null if allocation or init() fails. The log is borrowed and
    // must outlive the scene, which can still write to it while being torn down.
    static ProbeScene* create(const std::string& name, Log* log)
    {
        auto* scene = new (std::nothrow) ProbeScene(name, log);
        if (scene && scene->init())
        {
            scene->autorelease();
            return scene;
        }
        // Also reached when the allocation gave null, for which delete does nothing.
        delete scene;
        return nullptr;
    }

    // The hooks log before calling Scene's version, so their entry stands ahead of whatever the
    // base call sets off.
    void onEnter() override
    {
        log_->push_back(name_ + ".onEnter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        log_->push_back(name_ + ".onEnterTransitionDidFinish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        log_->push_back(name_ + ".onExitTransitionDidStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        log_->push_back(name_ + ".onExit");
        Scene::onExit();
    }
    void cleanup() override
    {
        log_->push_back(name_ + ".cleanup");
        Scene::cleanup();
    }

private:
    ProbeScene(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    std::string name_;
    Log* log_;
};

// A layer that claims every touch and says so.
class TouchProbe : public Layer
{
public:
    static TouchProbe* create(const std::string& name, Log* log)
    {
        auto* layer = new (std::nothrow) TouchProbe(name, log);
        if (layer && layer->init())
        {
            layer->autorelease();
            // In this mode touches arrive singly through onTouchBegan, the one handler that logs.
            layer->setTouchMode(ONE_BY_ONE);
            layer->setTouchEnabled(true);
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // Returning true claims the touch. The base version is not called, so the log entry is the
    // sole effect.
    bool onTouchBegan(Touch*, Event*) override
    {
        log_->push_back(name_ + ".touch");
        return true;
    }

private:
    TouchProbe(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    std::string name_;
    Log* log_;
};

// Public, so the table of cases can drive it.
class TransitionFadeTest : public DirectorFixture
{
public:
    using DirectorFixture::director_;

    void SetUp() override
    {
        now_ = {1000, 0};
        // Installed before the base set-up, so time read while that runs comes from now_ as well.
        // The lambda holds a pointer to this fixture, which is why TearDown takes it out again.
        Director::setWallClock([this](Director::WallTime& out) {
            out = now_;
            return true;
        });
        DirectorFixture::SetUp();
    }

    void TearDown() override
    {
        DirectorFixture::TearDown();
        // Comes after the base tear-down, which may still read the time. Left in place, the clock
        // would point to a destroyed fixture when the next test starts.
        Director::setWallClock({});
    }

    void tick(double seconds)
    {
        // Rounded rather than cut off, since a product such as 0.1 * 1e6 need not be an exact
        // whole number.
        const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
        const int64_t total = now_.seconds * 1000000 + now_.microseconds + micros;
        // Splitting the total carries full seconds over: {1000, 980000} plus 0.02 s is 1001000000
        // microseconds, stored as {1001, 0}.
        now_ = {total / 1000000, total % 1000000};
        // Runs after the clock has moved, so this very frame sees the step as its elapsed time.
        director_->mainLoop();
    }

    ProbeScene* scene(const std::string& name) { return ProbeScene::create(name, &log_); }

    // Ticks small frames until the Director runs `target`; the number of frames it took, or -1.
    int tickUntilRunning(Scene* target)
    {
        // The check follows the tick, so the answer is at least 1 even if the target was already
        // running. Ten frames bound the wait, so a fade that never hands over fails the test
        // instead of hanging it.
        for (int frame = 1; frame <= 10; ++frame)
        {
            tick(0.02);
            if (director_->getRunningScene() == target)
                return frame;
        }
        return -1;
    }

    // The frames of a 0.2 s fade up to its end: the switch, the actions' first step (which only
    // starts their clock), then both halves.
    void playFade()
    {
        // Of these 0.24 s only the last two ticks move the fade along. The hand-over is not
        // included; callers go on with tickUntilRunning().
        tick(0.02);
        tick(0.02);
        tick(0.1);
        tick(0.1);
    }

    void touch()
    {
        touch_.setTouchInfo(1, 10.0f, 10.0f);
        // Handed straight to the dispatcher, so the result depends on the dispatcher and its
        // listeners and not on the view's input handling.
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({&touch_});
        director_->getEventDispatcher()->dispatchEvent(&event);
    }

    // Read by the installed clock and moved only by tick(), so time stands still between frames.
    Director::WallTime now_;
    Log log_;
    Touch touch_;
};

TEST_F(TransitionFadeTest, FadesThroughWhiteAndHandsOverInALaterFrame)
{
    Scene* a = Scene::create();
    a->addChild(LayerColor::createWithColor(Color4B(255, 0, 0, 255)));
    director_->runWithScene(a);
    tick(0.02);
    Scene* b = Scene::create();
    b->addChild(LayerColor::createWithColor(Color4B(0, 0, 255, 255)));

    TransitionFade* fade = TransitionFade::create(0.2f, b, Color3B(255, 255, 255));
    ASSERT_NE(fade, nullptr);
    fade->retain(); // looked at after the Director drops it
    director_->replaceScene(fade);
    tick(0.02);
    ASSERT_EQ(director_->getRunningScene(), fade);
    Node* veil = fade->getChildByTag(-86050082);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getLocalZOrder(), 2);
    // The veil starts fully transparent, which is why the outgoing red still shows. The incoming
    // scene stays hidden for the first half.
    EXPECT_EQ(veil->getOpacity(), 0);
    EXPECT_TRUE(near(context()->readPixel(320, 480), Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(b->isVisible());

    tick(0.02); // the actions' first step only starts their clock
    tick(0.1);
    // Each half lasts 0.1 s. At the midpoint the veil is opaque, so the two scenes can change
    // places without the cut being seen.
    EXPECT_EQ(veil->getOpacity(), 255);
    EXPECT_TRUE(near(context()->readPixel(320, 480), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());

    tick(0.1);
    EXPECT_EQ(veil->getOpacity(), 0);
    EXPECT_TRUE(near(context()->readPixel(320, 480), Color4B(0, 0, 255, 255)));
    // Reaching the end of the fade and leaving it are separate: the Director still runs the
    // transition in this frame.
    EXPECT_EQ(director_->getRunningScene(), fade);

    EXPECT_GE(tickUntilRunning(b), 1);
    // Reads the fade after the Director has left it, which the retain() above makes possible.
    EXPECT_EQ(fade->getChildByTag(TransitionFade::kSceneFade), nullptr);
    EXPECT_TRUE(director_->getEventDispatcher()->isEnabled());
    fade->release();
}

TEST_F(TransitionFadeTest, HooksRunInOrderAndOnlyReplaceAndPopCleanUp)
{
    struct Case
    {
        const char* name;
        // Sets up the scenes and starts the fade; returns the incoming scene.
        std::function<Scene*(TransitionFadeTest&)> start;
        // Everything the probes should log from the start of the fade to the hand-over, in order.
        Log hooks;
    };
    const Case kCases[] = {
        {"replace",
         [](TransitionFadeTest& t) -> Scene* {
             t.director_->runWithScene(t.scene("A"));
             t.tick(0.02);
             // Drops the hooks of A's own entry, so the log begins with the fade.
             t.log_.clear();
             Scene* b = t.scene("B");
             t.director_->replaceScene(TransitionFade::create(0.2f, b));
             return b;
         },
         {"A.onExitTransitionDidStart", "B.onEnter", "A.onExit", "B.onEnterTransitionDidFinish", "A.cleanup"}},
        {"push keeps the scene below",
         [](TransitionFadeTest& t) -> Scene* {
             t.director_->runWithScene(t.scene("A"));
             t.tick(0.02);
             t.log_.clear();
             Scene* b = t.scene("B");
             t.director_->pushScene(TransitionFade::create(0.2f, b));
             return b;
         },
         {"A.onExitTransitionDidStart", "B.onEnter", "A.onExit", "B.onEnterTransitionDidFinish"}},
        {"pop",
         [](TransitionFadeTest& t) -> Scene* {
             // Kept in a variable because the fade needs it again: popping B returns to A, so A is
             // both the scene below and the incoming one, and enters a second time.
             Scene* a = t.scene("A");
             t.director_->runWithScene(a);
             t.tick(0.02);
             t.director_->pushScene(t.scene("B"));
             t.tick(0.02);
             t.log_.clear();
             t.director_->popSceneWithTransition(TransitionFade::create(0.2f, a));
             return a;
         },
         {"B.onExitTransitionDidStart", "A.onEnter", "B.onExit", "A.onEnterTransitionDidFinish", "B.cleanup"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Scene* incoming = c.start(*this);
        playFade();
        EXPECT_GE(tickUntilRunning(incoming), 1);
        EXPECT_EQ(log_, c.hooks);
        if (std::string(c.name) == "push keeps the scene below")
        {
            // A is still on the stack beneath the incoming scene, in line with the missing
            // A.cleanup.
            ASSERT_NE(director_->getPreviousScene(), nullptr);
        }
        // Gives the next case a Director without scenes. Clearing the pool drops the references it
        // still holds, and the log is emptied afterwards because scenes may write to it on their
        // way out. The fixture's pointer, view and projection are then set up again, also for
        // TearDown after the last case.
        director_->purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        log_.clear();
        director_ = Director::getInstance();
        director_->setOpenGLView(GLViewImpl::createWithContext(context()));
        director_->setProjection(Director::Projection::_2D);
    }
}

TEST_F(TransitionFadeTest, TouchesReachNoListenerUntilTheFadeIsOver)
{
    Scene* a = Scene::create();
    director_->runWithScene(a);
    tick(0.02);
    Scene* b = Scene::create();
    b->addChild(TouchProbe::create("incoming", &log_));
    TransitionFade* fade = TransitionFade::create(0.2f, b);
    // One listener sits in the incoming scene and one in the transition itself, so the block has
    // to cover both.
    fade->addChild(TouchProbe::create("transition", &log_));
    director_->replaceScene(fade);
    tick(0.02);
    // This is the actions' first step, which only starts their clock, so the fade is barely under
    // way when the touch comes. The later tick(0.2) then covers its whole length.
    tick(0.05);
    touch();
    EXPECT_TRUE(log_.empty());

    tick(0.2);
    ASSERT_GE(tickUntilRunning(b), 1);
    touch();
    EXPECT_EQ(log_, (Log{"incoming.touch"}));
}

TEST_F(TransitionFadeTest, WithNoRunningSceneFadesFromAnEmptyScene)
{
    Scene* b = scene("B");
    TransitionFade* fade = TransitionFade::create(0.2f, b);
    ASSERT_NE(fade, nullptr);
    // The outgoing scene is settled in create(), so it can be checked before the Director runs the
    // fade.
    ASSERT_NE(fade->getOutScene(), nullptr);
    EXPECT_NE(fade->getOutScene(), b);
    director_->runWithScene(fade);
    playFade();
    EXPECT_GE(tickUntilRunning(b), 1);
    // The empty outgoing scene is not a probe and leaves no entries of its own.
    EXPECT_EQ(log_, (Log{"B.onEnter", "B.onEnterTransitionDidFinish"}));
}

TEST_F(TransitionFadeTest, AnIncomingSceneAbandonedMidFadeIsCleanedUp)
{
    // The program ends during the fade: the incoming scene's running actions are stopped, so
    // they no longer hold its nodes.
    Scene* a = scene("A");
    director_->runWithScene(a);
    tick(0.02);
    Scene* b = scene("B");
    Node* spinner = Node::create();
    // Keeps the node alive past its scene, so its reference count can be read at the end.
    spinner->retain();
    b->addChild(spinner);
    director_->replaceScene(TransitionFade::create(1.0f, b));
    tick(0.02);
    tick(0.02);
    // Ten seconds is far longer than the test runs, so the action cannot finish by itself and let
    // go of the node.
    spinner->runAction(RotateBy::create(10.0f, 360.0f));
    director_->purgeDirector();
    // Node::create() left a reference in the pool; it has to go before the count can be down to
    // one.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Only this test's own reference is left: neither the scene nor a running action holds it.
    EXPECT_EQ(spinner->getReferenceCount(), 1u);
    spinner->release();
}

TEST_F(TransitionFadeTest, NullOrRunningIncomingSceneIsRefused)
{
    Scene* a = scene("A");
    director_->runWithScene(a);
    // Without this frame A would only be scheduled, and the second create() below needs it to be
    // running.
    tick(0.02);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(TransitionFade::create(0.2f, nullptr), nullptr);
    EXPECT_EQ(TransitionFade::create(0.2f, a), nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TransitionScene: initWithDuration: the incoming scene is null\n"), std::string::npos);
    EXPECT_NE(out.find("TransitionScene: initWithDuration: the incoming scene is the running scene\n"),
              std::string::npos);
}

// A change asked mid-fade abandons it: the veil stops, the incoming scene leaves again, and the
// Director enters the scene that was asked for.
TEST_F(TransitionFadeTest, ChangeAskedMidFadeEntersTheNewSceneAndExitsTheAbandonedOne)
{
    director_->runWithScene(scene("A"));
    tick(0.02);
    Scene* b = scene("B");
    TransitionFade* fade = TransitionFade::create(0.2f, b);
    fade->retain();
    director_->replaceScene(fade);
    tick(0.02);
    tick(0.05);
    // Drops A.onExitTransitionDidStart and B.onEnter, which came with the start of the fade. A has
    // not had its onExit yet, so that still shows up below.
    log_.clear();

    Scene* c = scene("C");
    director_->replaceScene(c);
    tick(0.02);
    EXPECT_EQ(director_->getRunningScene(), c);
    // B never gets onEnterTransitionDidFinish, as its fade did not finish. Both old scenes have
    // left and been cleaned up before C enters.
    EXPECT_EQ(log_, (Log{"A.onExit", "B.onExitTransitionDidStart", "B.onExit", "A.cleanup", "B.cleanup", "C.onEnter",
                         "C.onEnterTransitionDidFinish"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(director_->getEventDispatcher()->isEnabled());

    // The abandoned fade never calls back into the Director.
    log_.clear();
    // Half a second is more than the whole 0.2 s fade. The fade is still retained, so a callback
    // left behind would have an object to run on and would show in the checks below.
    for (int i = 0; i < 5; ++i)
        tick(0.1);
    EXPECT_EQ(director_->getRunningScene(), c);
    EXPECT_TRUE(log_.empty());
    fade->release();
}

TEST_F(TransitionFadeTest, ResetMidFadeExitsBothScenes)
{
    director_->runWithScene(scene("A"));
    tick(0.02);
    director_->replaceScene(TransitionFade::create(0.2f, scene("B")));
    tick(0.02);
    log_.clear();
    director_->reset();
    // No tick() follows the reset, so both scenes must have left and been cleaned up by the time
    // it returns. The order is that of a change asked mid-fade, without a new scene to enter.
    EXPECT_EQ(log_, (Log{"A.onExit", "B.onExitTransitionDidStart", "B.onExit", "A.cleanup", "B.cleanup"}));
    EXPECT_TRUE(director_->getEventDispatcher()->isEnabled());
}

} // namespace
} // namespace e2d::test
