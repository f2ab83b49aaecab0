/*
 * Drives a Director one frame at a time and checks what it does to scenes, time, pausing,
 * projections, matrix stacks and sizes. The fixture owns the log, the fake clock and a pointer to
 * the current Director. Tests hand it autoreleased probe scenes, call tick() to run a frame, then
 * compare the log or the Director's state. The Director is one shared instance, so each test
 * starts one in SetUp and purges it in TearDown, and a test that purges it midway has to call
 * startDirector() before using director_ again.
 */
#include "core/Director.h"

#include "core/AutoreleasePool.h"
#include "core/EventCustom.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerCustom.h"
#include "core/Scheduler.h"
#include "platform/GLViewImpl.h"
#include "scene/ActionComposite.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"
#include "support/GLTest.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using e2d::Director;
using e2d::Scene;
using Log = std::vector<std::string>;

// A scene (or transition) that records its life-cycle hooks.
template <class Base> class LifecycleProbe : public Base
{
public:
    // Hands the new probe to the current autorelease pool, so the caller gets a borrowed pointer
    // and has to pass it to something that keeps it before the pool is cleared. If init() fails
    // the probe is deleted at once, and the destructor still logs its entry.
    static LifecycleProbe* create(const std::string& name, Log* log)
    {
        auto* scene = new (std::nothrow) LifecycleProbe(name, log);
        if (scene && scene->init())
        {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }

    // Writes through log_ on destruction, so the log has to outlive the last probe that points at
    // it. The entry also shows when the last reference went, which several expected logs rely on.
    ~LifecycleProbe() override { log_->push_back(name_ + ".destroyed"); }

    void onEnter() override
    {
        // The entry is written before the base hook runs, here and in the other hooks, so whatever
        // the base sets off is logged after the hook that caused it.
        log_->push_back(name_ + ".onEnter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        log_->push_back(name_ + ".onEnterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        log_->push_back(name_ + ".onExitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override
    {
        log_->push_back(name_ + ".onExit");
        Base::onExit();
    }
    void cleanup() override
    {
        log_->push_back(name_ + ".cleanup");
        Base::cleanup();
    }

private:
    // Private, so probes come into being through create() and are reference counted from the
    // start.
    LifecycleProbe(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    std::string name_;
    // Not owned: it points at the fixture's log_, which is cleared between cases but not replaced.
    Log* log_;
};

using ProbeScene = LifecycleProbe<Scene>;
using ProbeTransition = LifecycleProbe<e2d::TransitionScene>;

// A Director with the headless view at 640 x 960, a fake wall clock that only moves when told,
// and probe scenes that log into `log`.
class DirectorTest : public e2d::test::GLTest
{
public:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal assertion only returns from the function it stands in, so a failed base SetUp
        // has to be noticed here before a view is built on its context.
        if (HasFatalFailure())
            return;
        // Starting at 1000 seconds leaves room for the case that steps the clock back, so the time
        // stays positive.
        now_ = {1000, 0};
        clockFails_ = false;
        // Installed before startDirector() so that the times the Director reads come from now_.
        // The callback captures this fixture, which is why TearDown has to take it out again.
        Director::setWallClock([this](Director::WallTime& out) {
            // Returning false without touching out is how a test plays a clock that can't be read.
            if (clockFails_)
                return false;
            out = now_;
            return true;
        });
        startDirector();
    }

public:
    void TearDown() override
    {
        // Asks for the instance instead of using director_, which is stale if the test purged its
        // Director. The order counts: the purge lets the Director's scenes go, clearing the pool
        // drops the last references, and only then are the clock and the GL fixture behind
        // context() taken away.
        Director::getInstance()->purgeDirector();
        // Scenes made after the last frame die now, while the log they write to still exists.
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        Director::setWallClock({});
        GLTest::TearDown();
    }

    void startDirector()
    {
        // Fetched anew on each call, because after a purge getInstance() yields another Director
        // and the old pointer is dead.
        director_ = Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(context()));
        // Gives each test the same known projection to begin with. This also means that a test
        // setting 2D first is repeating the current value.
        director_->setProjection(Director::Projection::_2D);
    }

    // Purges the current Director and starts a fresh one.
    void restartDirector()
    {
        Director::getInstance()->purgeDirector();
        // Cleared after the purge, not before, so that the exit and cleanup entries of the
        // previous case's scenes don't show up in the next case's log.
        log_.clear();
        startDirector();
    }

    // Moves the fake clock by whole microseconds, backwards if seconds is negative. The next tick
    // sees the change; nothing runs here.
    void advance(double seconds)
    {
        const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
        // Working in one microsecond total carries between the two fields. From {1000, 500000},
        // advance(1.25) gives 1001750000, which splits into {1001, 750000}.
        int64_t total = now_.seconds * 1000000 + now_.microseconds + micros;
        // The remainder lies in 0 to 999999 only while the total isn't negative, so a test may not
        // step back past zero.
        now_ = {total / 1000000, total % 1000000};
    }

    // Runs one pass of the main loop: queued scene changes take effect here, and the autoreleased
    // objects that nobody kept go at its end.
    void tick() { director_->mainLoop(); }

    ProbeScene* scene(const std::string& name) { return ProbeScene::create(name, &log_); }

    // Borrowed, and dangling from a purge until the next startDirector().
    Director* director_ = nullptr;
    Director::WallTime now_;
    bool clockFails_ = false;
    Log log_;
};

// Each case runs its steps on a fresh Director and compares the whole hook log, so both a missing
// hook and an extra or misplaced one fail it.
TEST_F(DirectorTest, SceneStackChangesTakeEffectInTheNextFrame)
{
    struct Case
    {
        const char* name;
        std::function<void(DirectorTest&)> steps;
        Log expected;
        const char* running; // description-free check: which probe runs afterwards, by log name
    };
    // The steps clear the log once the setting-up frames are drawn, so each case shows only the
    // hooks of the change under test.
    const std::vector<Case> cases = {
        {"run then one tick",
         [](DirectorTest& t) {
             // The call only queues the scene; both entries come from the tick that follows.
             t.director_->runWithScene(t.scene("A"));
             t.tick();
         },
         {"A.onEnter", "A.onEnterTransitionDidFinish"},
         "A"},
        {"push then pop",
         [](DirectorTest& t) {
             t.director_->runWithScene(t.scene("A"));
             t.tick();
             // A goes under B without being cleaned up: the expected log has A.onExit but no
             // A.cleanup. That lets the same object enter again after the pop, while B is cleaned
             // up and destroyed.
             t.director_->pushScene(t.scene("B"));
             t.tick();
             t.director_->popScene();
             t.tick();
         },
         {"A.onEnter", "A.onEnterTransitionDidFinish", "A.onExitTransitionDidStart", "A.onExit", "B.onEnter",
          "B.onEnterTransitionDidFinish", "B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "B.destroyed",
          "A.onEnter", "A.onEnterTransitionDidFinish"},
         "A"},
        {"replace twice with the same scene",
         [](DirectorTest& t) {
             t.director_->runWithScene(t.scene("A"));
             t.tick();
             t.log_.clear();
             Scene* b = t.scene("B");
             t.director_->replaceScene(b);
             // The second call finds B already waiting. It must not treat B as a scene being
             // dropped, so the expected log holds no B.cleanup.
             t.director_->replaceScene(b);
             t.tick();
         },
         {"A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.destroyed", "B.onEnter",
          "B.onEnterTransitionDidFinish"},
         "B"},
        {"replace with B then C before a frame",
         [](DirectorTest& t) {
             t.director_->runWithScene(t.scene("A"));
             t.tick();
             t.log_.clear();
             t.director_->replaceScene(t.scene("B"));
             // C takes the place of B, which was queued but had not entered. B therefore gets
             // cleanup without any exit hook, and its entry comes first, ahead of the exit of A
             // during the tick.
             t.director_->replaceScene(t.scene("C"));
             t.tick();
         },
         // B was made this frame: the pool lets it go once the frame is over.
         {"B.cleanup", "A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.destroyed", "C.onEnter",
          "C.onEnterTransitionDidFinish", "B.destroyed"},
         "C"},
        {"pop through a transition",
         [](DirectorTest& t) {
             t.director_->runWithScene(t.scene("A"));
             // Both scenes are on the stack before the first frame, so B is on top and A under it
             // when the transition is asked for.
             t.director_->pushScene(t.scene("B"));
             t.tick();
             t.log_.clear();
             t.director_->popSceneWithTransition(ProbeTransition::create("T", &t.log_));
             t.tick();
         },
         // The transition takes over the exit calls of the scene it leaves.
         {"B.destroyed", "T.onEnter", "T.onEnterTransitionDidFinish"},
         "T"},
        {"replace before the first frame",
         [](DirectorTest& t) {
             t.director_->runWithScene(t.scene("A"));
             // A is dropped before it ever entered, so it is cleaned up without an exit hook. The
             // pool still holds it through the frame, which puts A.destroyed after the hooks of B.
             t.director_->replaceScene(t.scene("B"));
             t.tick();
         },
         {"A.cleanup", "B.onEnter", "B.onEnterTransitionDidFinish", "A.destroyed"},
         "B"},
        {"a change made in a scheduled callback shows in the same frame",
         [](DirectorTest& t) {
             t.director_->runWithScene(t.scene("A"));
             // Within a frame the scheduler runs before the scene change is carried out. The
             // replacement queued by this callback therefore takes effect in the tick that fired
             // it, not one frame later.
             t.director_->getScheduler()->schedule(
                 [&t](float) {
                     t.log_.push_back("callback");
                     t.director_->replaceScene(t.scene("B"));
                 },
                 &t, 0.0f, 0, 0.0f, false, "replace");
             // A timer's first step only starts its clock; it fires in the second frame.
             t.tick();
             t.log_.clear();
             t.tick();
             // Marks the return of the tick, so the log proves that B had entered before the frame
             // was over.
             t.log_.push_back("frame drawn");
         },
         {"callback", "A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.destroyed", "B.onEnter",
          "B.onEnterTransitionDidFinish", "frame drawn"},
         "B"},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gives each case an empty scene stack, a new scheduler and an empty log, so the cases
        // don't depend on their order.
        restartDirector();
        c.steps(*this);
        EXPECT_EQ(log_, c.expected);
        // Fatal on purpose, since the checks below go through this pointer.
        ASSERT_NE(director_->getRunningScene(), nullptr);
        // The running probe is the last one that entered.
        const std::string lastEnter = std::string(c.running) + ".onEnterTransitionDidFinish";
        EXPECT_NE(std::find(log_.begin(), log_.end(), lastEnter), log_.end());
        EXPECT_TRUE(director_->getRunningScene()->isRunning());
    }
}

// popScene() with one scene left only asks for the end; the next tick does the purge.
TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirectorAtTheNextTick)
{
    director_->runWithScene(scene("A"));
    tick();
    log_.clear();

    director_->popScene();
    EXPECT_EQ(log_, Log{}) << "nothing happens before the tick";
    tick();
    // A purge ends the running scene directly, so onExit comes without the
    // onExitTransitionDidStart that a scene change would log first.
    EXPECT_EQ(log_, (Log{"A.onExit", "A.cleanup", "A.destroyed"}));
    // The purge left no Director behind; the fixture's teardown gets a fresh one.
    startDirector();
    // No scene and a frame count of zero show that this is a new instance, as the purged one had
    // already drawn a frame.
    EXPECT_EQ(director_->getRunningScene(), nullptr);
    EXPECT_EQ(director_->getTotalFrames(), 0u);
}

// A scene pushed under another keeps its paused actions, whose manager its nodes hold: the
// purge cleans it up, so it and the action manager are freed rather than holding each other.
TEST_F(DirectorTest, PurgeFreesTheScenesUnderTheRunningOne)
{
    Scene* a = scene("A");
    // The endless action can't finish by itself, so A still has it, paused, when the purge comes.
    a->runAction(e2d::RepeatForever::create(e2d::DelayTime::create(1.0f)));
    director_->runWithScene(a);
    tick();
    director_->pushScene(scene("B"));
    tick();
    log_.clear();
    director_->purgeDirector();
    // A left the stage when B was pushed, so the purge gives it cleanup alone. B is still running
    // and gets onExit before cleanup. Both are destroyed only after both have been cleaned up.
    EXPECT_EQ(log_, (Log{"A.cleanup", "B.onExit", "B.cleanup", "A.destroyed", "B.destroyed"}));
    startDirector();
}

// There is no tick here: the answer comes from the scene stack, which changes at once, and not
// from the scene that is running. With a single scene on the stack the answer is null.
TEST_F(DirectorTest, PreviousSceneIsTheOneUnderTheTop)
{
    Scene* a = scene("A");
    Scene* b = scene("B");
    director_->runWithScene(a);
    EXPECT_EQ(director_->getPreviousScene(), nullptr);
    director_->pushScene(b);
    EXPECT_EQ(director_->getPreviousScene(), a);
}

// Pausing saves the interval and slows the loop to 0.25 seconds. If the second pause saved again
// it would store 0.25 over 1/30, and resume would bring back the slow rate.
TEST_F(DirectorTest, PauseTwiceThenResumeOnceRestoresTheInterval)
{
    director_->setAnimationInterval(1.0 / 30);
    director_->pause();
    director_->pause();
    EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), 0.25);
    director_->resume();
    EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), 1.0 / 30);
    EXPECT_FALSE(director_->isPaused());
}

// Paused frames are still visited, drawn and counted; the scheduler and the after-update event are
// what stop. The counters are captured by reference, so no frame may run once the test body has
// returned.
TEST_F(DirectorTest, WhilePausedOnlyTheUpdateStepStops)
{
    int updates = 0;
    int visits = 0;
    int draws = 0;
    int callbacks = 0;
    e2d::EventDispatcher* dispatcher = director_->getEventDispatcher();
    dispatcher->addCustomEventListener(Director::EVENT_AFTER_UPDATE, [&](e2d::EventCustom*) { ++updates; });
    dispatcher->addCustomEventListener(Director::EVENT_AFTER_VISIT, [&](e2d::EventCustom* event) {
        EXPECT_EQ(event->getUserData(), director_);
        ++visits;
    });
    dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](e2d::EventCustom*) { ++draws; });
    director_->getScheduler()->schedulePerFrame([&](float) { ++callbacks; }, this, 0, false);

    director_->runWithScene(scene("A"));
    director_->pause();
    // The clock moves before both paused ticks, so the missing updates can't be put down to time
    // standing still.
    advance(0.25);
    tick();
    advance(0.25);
    tick();

    EXPECT_EQ(updates, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(director_->getTotalFrames(), 2u);

    director_->resume();
    tick();
    // One tick after the resume gives exactly one update and one callback: the two paused frames
    // are not made up for.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(callbacks, 1);
}

// The cases share one Director and one clock, so their order matters. The clock goes from 1000 to
// 1000.5 for a delta of 0.5, then to 1001.75 for 1.25, then back to 999.75, where the negative
// difference of 2 seconds becomes 0.
TEST_F(DirectorTest, DeltaTimeFollowsTheWallClock)
{
    struct Case
    {
        const char* name;
        std::function<void(DirectorTest&)> before;
        float expected;
    };
    const std::vector<Case> cases = {
        {"first frame after start", [](DirectorTest&) {}, 0.0f},
        {"frames half a second apart", [](DirectorTest& t) { t.advance(0.5); }, 0.5f},
        {"across a whole second", [](DirectorTest& t) { t.advance(1.25); }, 1.25f},
        {"clock stepped back", [](DirectorTest& t) { t.advance(-2.0); }, 0.0f},
        {"first frame after resume",
         [](DirectorTest& t) {
             // Resuming makes the next delta zero, so the half second added afterwards is
             // swallowed and scenes don't jump after a pause.
             t.director_->pause();
             t.director_->resume();
             t.advance(0.5);
         },
         0.0f},
        {"clock unreadable",
         [](DirectorTest& t) {
             // The clock is moved as well, so the expected zero has to come from the failed
             // reading and not from an unchanged time.
             t.advance(0.5);
             t.clockFails_ = true;
         },
         0.0f},
    };

    director_->runWithScene(scene("A"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.before(*this);
        tick();
        EXPECT_FLOAT_EQ(director_->getDeltaTime(), c.expected);
        // Keeps the failure inside the case that asked for it.
        clockFails_ = false;
    }
}

// Frames count and time is measured even when no scene was given. The first frame has no earlier
// one to measure from, so its delta is exactly zero.
TEST_F(DirectorTest, FirstFrameBeforeAnySceneHasZeroDelta)
{
    tick();
    EXPECT_EQ(director_->getDeltaTime(), 0.0f);
    EXPECT_EQ(director_->getTotalFrames(), 1u);
    advance(0.5);
    tick();
    EXPECT_FLOAT_EQ(director_->getDeltaTime(), 0.5f);
}

// With the animation stopped the loop does no frame at all: the queued scene doesn't enter and the
// frame count stays at zero.
TEST_F(DirectorTest, StoppedClockDrawsNothing)
{
    director_->runWithScene(scene("A"));
    director_->stopAnimation();
    tick();
    EXPECT_EQ(director_->getTotalFrames(), 0u);
    EXPECT_EQ(log_, Log{});
}

// The event is sent on every set, without comparing old and new. The fixture has already chosen
// 2D, so the first two entries of the sequence are both repeats and still have to be heard.
TEST_F(DirectorTest, ProjectionChangeIsAlwaysAnnounced)
{
    int heard = 0;
    director_->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                            [&](e2d::EventCustom*) { ++heard; });
    const Director::Projection sequence[] = {Director::Projection::_2D, Director::Projection::_2D,
                                             Director::Projection::_3D, Director::Projection::CUSTOM};
    int expected = 0;
    for (Director::Projection projection : sequence)
    {
        director_->setProjection(projection);
        EXPECT_EQ(heard, ++expected);
        EXPECT_EQ(director_->getProjection(), projection);
    }
}

TEST_F(DirectorTest, OrthographicProjectionElements)
{
    director_->setProjection(Director::Projection::_2D);
    const e2d::Mat4& p = director_->getMatrix(Director::MatrixStackType::PROJECTION);
    // Listed column by column, so elements 12 to 14 are the translation. For x = 640 this gives
    // 640 * 2 / 640 - 1 = 1, and x = 0 gives -1; y works alike with 960. Depth is divided by
    // -1024, so z from -1024 to 1024 fills the clip range.
    const float expected[16] = {2.0f / 640, 0, 0, 0, 0, 2.0f / 960, 0, 0, 0, 0, -1.0f / 1024, 0, -1, -1, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(p.m[i], expected[i], 1e-6) << "element " << i;
    // Setting the projection resets the model-view matrix too.
    EXPECT_EQ(director_->getMatrix(Director::MatrixStackType::MODELVIEW), e2d::Mat4::IDENTITY);
}

TEST_F(DirectorTest, PerspectiveProjectionElements)
{
    director_->setProjection(Director::Projection::_3D);
    const e2d::Mat4& p = director_->getMatrix(Director::MatrixStackType::PROJECTION);

    // Field of view 60 degrees, near 10, far zeye + h / 2, eye over the centre at zeye.
    const double zeye = 960 / 1.1566;
    // The cotangent of half the field of view, about 1.732. With zeye about 830, a point on the
    // top edge at z = 0 lands at 480 * 1.732 / 830, or about 1.002, so the plane z = 0 just about
    // fills the view.
    const double f = 1.0 / std::tan(M_PI / 6);
    const double aspect = 640.0 / 960.0;
    const double n = 10;
    const double far = zeye + 480;
    const double p10 = (far + n) / (n - far);
    const double p14 = 2 * far * n / (n - far);
    // This is the perspective matrix times the view matrix of the eye. Moving the eye from (320,
    // 480, zeye) to the origin produces the last column, and element 15 is zeye because w is zeye
    // - z.
    const double expected[16] = {f / aspect,        0,   0, 0, 0, f, 0, 0, 0, 0, p10, -1, -320 * f / aspect, -480 * f,
                                 -zeye * p10 + p14, zeye};
    // The tolerance grows with the element: number 13, about -831, may be off by 0.83, while
    // elements below 1 in size get 0.001.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(p.m[i], expected[i], 1e-3 * std::max(1.0, std::fabs(expected[i]))) << "element " << i;
    EXPECT_NEAR(director_->getZEye(), zeye, 1e-3);
}

// View points count y downwards and GL points upwards, so at z = 0 the point (100, 200) becomes
// (100, 960 - 200) = (100, 760) in both projections.
TEST_F(DirectorTest, ConvertToGLAt640x960)
{
    struct Case
    {
        const char* name;
        Director::Projection projection;
        e2d::Vec2 view;
        e2d::Vec2 gl;
        // Off the centre the perspective inverse loses a little to single precision.
        float tolerance;
    };
    const Case cases[] = {
        {"2D origin", Director::Projection::_2D, {0, 0}, {0, 960}, 0.01f},
        {"2D centre", Director::Projection::_2D, {320, 480}, {320, 480}, 0.01f},
        {"2D corner", Director::Projection::_2D, {640, 960}, {640, 0}, 0.01f},
        {"3D centre", Director::Projection::_3D, {320, 480}, {320, 480}, 0.01f},
        {"3D origin", Director::Projection::_3D, {0, 0}, {0, 960}, 1.0f},
        {"3D point", Director::Projection::_3D, {100, 200}, {100, 760}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        director_->setProjection(c.projection);
        const e2d::Vec2 gl = director_->convertToGL(c.view);
        EXPECT_NEAR(gl.x, c.gl.x, c.tolerance);
        EXPECT_NEAR(gl.y, c.gl.y, c.tolerance);
        // Goes back from the computed point, not from the expected one, so even the 3D cases with
        // the wide tolerance have to return to within 0.01 of where they began.
        const e2d::Vec2 back = director_->convertToUI(gl);
        EXPECT_NEAR(back.x, c.view.x, 0.01f);
        EXPECT_NEAR(back.y, c.view.y, 0.01f);
    }
}

TEST_F(DirectorTest, MatrixStacksIgnoreUnknownKinds)
{
    const auto bogus = static_cast<Director::MatrixStackType>(7);
    e2d::Mat4 scale;
    scale.m[0] = scale.m[5] = scale.m[10] = 2.0f;

    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, scale);
    // A push copies the top, so the identity loaded next lands on the copy and the pop brings the
    // scale back.
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadIdentityMatrix(Director::MatrixStackType::MODELVIEW);
    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
    EXPECT_EQ(director_->getMatrix(Director::MatrixStackType::MODELVIEW), scale);

    // These three calls are to change nothing, so the last read, which falls back to the
    // model-view top, still finds the scale left there by the pop above.
    director_->loadIdentityMatrix(bogus);
    director_->pushMatrix(bogus);
    director_->multiplyMatrix(bogus, scale);
    EXPECT_EQ(director_->getMatrix(bogus), scale) << "an unknown kind reads the model-view top";

    // The bottom element is never popped.
    director_->popMatrix(Director::MatrixStackType::TEXTURE);
    // The stack has one element, so this second pop is refused like the first, and the identity
    // stays readable.
    director_->popMatrix(Director::MatrixStackType::TEXTURE);
    EXPECT_EQ(director_->getMatrix(Director::MatrixStackType::TEXTURE), e2d::Mat4::IDENTITY);
}

TEST_F(DirectorTest, WindowFollowsTheDesignResolution)
{
    e2d::GLView* view = director_->getOpenGLView();
    // The view is 640 x 960, the same 2:3 shape as the design size, so fitting the width leaves
    // nothing cut off and the visible size equals the design size.
    view->setDesignResolutionSize(320, 480, e2d::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_TRUE(sameSize(director_->getWinSize(), e2d::Size(320, 480)));
    EXPECT_TRUE(sameSize(director_->getVisibleSize(), e2d::Size(320, 480)));
    // Pixel size is the window size times this factor: 320 x 480 times 2 gives 640 x 960.
    director_->setContentScaleFactor(2.0f);
    EXPECT_TRUE(sameSize(director_->getWinSizeInPixels(), e2d::Size(640, 960)));
    director_->setContentScaleFactor(1.0f);
}

} // namespace
