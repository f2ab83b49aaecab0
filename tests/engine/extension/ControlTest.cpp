/*
 * Checks how a Control stores handlers per event bit, sends events to them and removes them, and
 * how it judges touches and visible ancestors. The recorders write to one shared log as
 * "name:event", so a test compares a whole dispatch, including the order across targets, with a
 * list of strings. The fixture holds its own reference to control_ and gives it back in TearDown.
 * Most dispatch tests register handlers, clear the log, send a mask and compare; others let a
 * handler change the control while the dispatch is still running.
 */
#include "extension/Control.h"

#include "core/Director.h"
#include "core/Touch.h"
#include "scene/Scene.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using extension::Control;
using EventType = Control::EventType;
using Log = std::vector<std::string>;

// A control that only dispatches.
class PlainControl : public Control
{
public:
    static PlainControl* create()
    {
        auto* control = new (std::nothrow) PlainControl();
        EXPECT_TRUE(control->init());
        // The caller gets no reference of its own and must retain the control to keep it beyond
        // the next drain of the pool.
        control->autorelease();
        return control;
    }
};

// A handler target that records every call as "name:event".
class Recorder : public Ref
{
public:
    explicit Recorder(Log* log) : log_(log) {}

    void onA(Ref* /*sender*/, EventType event) { record("A", event); }
    void onB(Ref* /*sender*/, EventType event) { record("B", event); }
    void onHook(Ref* sender, EventType event)
    {
        // Logged before the hook runs, so the entry stands ahead of whatever the hook sets off.
        record("hook", event);
        if (hook)
            hook(static_cast<Control*>(sender));
    }

    std::function<void(Control*)> hook;

private:
    // The event is written as its number, so a call to onA for TOUCH_UP_INSIDE reads "A:32". The
    // name is that of the method, not of the target: first_ and second_ leave the same text when
    // both run kA.
    void record(const char* name, EventType event) { log_->push_back(name + (":" + std::to_string(int(event)))); }

    Log* log_;
};

// The casts turn Recorder methods into the base handler type. Calling through them is valid only
// when the target really is a Recorder.
const Control::Handler kA = static_cast<Control::Handler>(&Recorder::onA);
const Control::Handler kB = static_cast<Control::Handler>(&Recorder::onB);
const Control::Handler kHook = static_cast<Control::Handler>(&Recorder::onHook);

// Lets a test pass combined masks, and bits that belong to no event, as an EventType.
EventType bits(int value)
{
    return static_cast<EventType>(value);
}

class ControlTest : public SpriteFixture
{
protected:
    // An autoreleased touch at a point in window points (origin bottom left).
    static Touch* touchAt(float x, float y)
    {
        auto* touch = new Touch();
        touch->autorelease();
        // The touch stores y from the top of the 960-point window, so the bottom-based y is
        // flipped here.
        touch->setTouchInfo(1, x, 960 - y);
        return touch;
    }

    void SetUp() override
    {
        SpriteFixture::SetUp();
        if (HasFatalFailure())
            return;
        control_ = PlainControl::create();
        // Balanced by the release in TearDown. Without it the control would live only as long as
        // the pool holds it.
        control_->retain();
    }

    void TearDown() override
    {
        // control_ may be null here, as one test gives up the reference itself and clears the
        // pointer.
        safeRelease(control_);
        SpriteFixture::TearDown();
    }

    Log log_;
    Recorder first_{&log_};
    Recorder second_{&log_};
    PlainControl* control_ = nullptr;
};

TEST_F(ControlTest, StartsEnabledNormalAndClaimsNoTouch)
{
    EXPECT_TRUE(control_->isEnabled());
    EXPECT_FALSE(control_->isSelected());
    EXPECT_FALSE(control_->isHighlighted());
    EXPECT_EQ(control_->getState(), Control::State::NORMAL);
    control_->setEnabled(false);
    EXPECT_EQ(control_->getState(), Control::State::DISABLED);
    control_->setEnabled(true);
    EXPECT_EQ(control_->getState(), Control::State::NORMAL);
}

// Bits are walked from low to high, and within a bit handlers run in the order they were added.
// For 32 | 256 that gives A for 32, then B before A for 256, because second_ was registered first
// for that event. A handler receives the single bit, not the whole mask.
TEST_F(ControlTest, SendsEachSetBitInOrderToItsOwnHandlers)
{
    // One call with two bits registers the handler under both, so it can run twice in one
    // dispatch.
    control_->addTargetWithActionForControlEvents(&first_, kA, EventType::TOUCH_DOWN | EventType::TOUCH_UP_INSIDE);
    control_->addTargetWithActionForControlEvents(&second_, kB, EventType::VALUE_CHANGED);
    control_->addTargetWithActionForControlEvents(&first_, kA, EventType::VALUE_CHANGED);

    struct Case
    {
        const char* name;
        int events;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"nothing", 0, {}},
        {"only bits above 8", (1 << 9) | (1 << 12) | (1 << 30), {}},
        {"up inside and value changed: bit 5 first, each handler its own bit", 32 | 256, {"A:32", "B:256", "A:256"}},
        {"one handler for two events runs once for each", 1 | 32, {"A:1", "A:32"}},
        {"high bits beside a real one", 32 | (1 << 10), {"A:32"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The control is shared by the cases, so only the log has to be reset.
        log_.clear();
        control_->sendActionsForControlEvents(bits(c.events));
        EXPECT_EQ(log_, c.expected);
    }

    // A disabled control still dispatches when asked directly.
    control_->setEnabled(false);
    log_.clear();
    control_->sendActionsForControlEvents(EventType::TOUCH_DOWN);
    EXPECT_EQ(log_, (Log{"A:1"}));
}

// Target and action must both match for an entry to go, null matches anything, and only the given
// bits are touched. Removing kA of any target on 32 drops the entries of first_ and second_ there,
// but leaves first_'s entry on 1.
TEST_F(ControlTest, RemovalFiltersByTargetAndActionNullMeaningAny)
{
    struct Case
    {
        const char* name;
        Ref* target;
        Control::Handler action;
        int events;
        // Equal strings can come from different targets: in the exact-pair case the two "A:32"
        // entries are first_ and then second_.
        Log remaining; // after sending 1 | 32
    };
    // Registrations: first.A on 1 and 32, first.B on 32, second.A on 32.
    const std::vector<Case> cases = {
        {"null target and action clear one event", nullptr, nullptr, 32, {"A:1"}},
        {"a target with any action", &first_, nullptr, 1 | 32, {"A:32"}},
        {"an action of any target", nullptr, kA, 32, {"A:1", "B:32"}},
        {"one exact pair", &first_, kB, 32, {"A:1", "A:32", "A:32"}},
        {"bits above 8 remove nothing", nullptr, nullptr, 1 << 9, {"A:1", "A:32", "B:32", "A:32"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new control for each case, since removals made by one case would otherwise carry over
        // into the next.
        safeRelease(control_);
        control_ = PlainControl::create();
        control_->retain();
        control_->addTargetWithActionForControlEvents(&first_, kA, bits(1 | 32));
        control_->addTargetWithActionForControlEvents(&first_, kB, EventType::TOUCH_UP_INSIDE);
        control_->addTargetWithActionForControlEvents(&second_, kA, EventType::TOUCH_UP_INSIDE);
        control_->removeTargetWithActionForControlEvents(c.target, c.action, bits(c.events));
        log_.clear();
        control_->sendActionsForControlEvents(bits(1 | 32));
        EXPECT_EQ(log_, c.remaining);
    }
}

TEST_F(ControlTest, NullTargetOrActionIsKeptAndDoesNothing)
{
    control_->addTargetWithActionForControlEvents(nullptr, kA, EventType::TOUCH_DOWN);
    control_->addTargetWithActionForControlEvents(&first_, nullptr, EventType::TOUCH_DOWN);
    control_->addTargetWithActionForControlEvents(&first_, kA, EventType::TOUCH_DOWN);
    control_->sendActionsForControlEvents(EventType::TOUCH_DOWN);
    // Of the three entries only the last has both a target and an action, so a single call is
    // logged and the incomplete ones do not stop the walk.
    EXPECT_EQ(log_, (Log{"A:1"}));
    // The null-target entry is still there: a null-action filter for first_ leaves it alone.
    control_->removeTargetWithActionForControlEvents(&first_, nullptr, EventType::TOUCH_DOWN);
    log_.clear();
    control_->sendActionsForControlEvents(EventType::TOUCH_DOWN);
    // The null action in the filter matched both of first_'s entries, the one without an action
    // and the one with kA.
    EXPECT_TRUE(log_.empty());
}

TEST_F(ControlTest, HandlersMayChangeHandlersDuringTheDispatch)
{
    // This recorder is local to the test. Its hook unregisters it during the first dispatch, so
    // the control, which outlives it, does not keep it as a target.
    Recorder hooked(&log_);
    hooked.hook = [&](Control* sender) {
        sender->removeTargetWithActionForControlEvents(&hooked, kHook, EventType::TOUCH_DOWN);
        sender->removeTargetWithActionForControlEvents(&second_, nullptr, EventType::TOUCH_DOWN);
        sender->addTargetWithActionForControlEvents(&first_, kA, EventType::TOUCH_DOWN);
    };
    control_->addTargetWithActionForControlEvents(&hooked, kHook, EventType::TOUCH_DOWN);
    control_->addTargetWithActionForControlEvents(&second_, kB, EventType::TOUCH_DOWN);
    // The walk runs over the list as it was when the event was sent.
    control_->sendActionsForControlEvents(EventType::TOUCH_DOWN);
    // B still runs although the hook has just removed it, and the newly added A does not. Both
    // changes show only in the next dispatch.
    EXPECT_EQ(log_, (Log{"hook:1", "B:1"}));
    log_.clear();
    control_->sendActionsForControlEvents(EventType::TOUCH_DOWN);
    EXPECT_EQ(log_, (Log{"A:1"}));
}

// The control must survive until its dispatch ends, even when a handler removes the last reference
// to it halfway through.
TEST_F(ControlTest, AHandlerMayDropTheLastReferenceToItsControl)
{
    Scene* scene = Scene::create();
    director_->runWithScene(scene);
    director_->drawScene();
    scene->addChild(control_);
    // A plain pointer without a reference, kept because control_ is cleared below to stop TearDown
    // from releasing a second time.
    PlainControl* control = control_;
    control_->release();
    control_ = nullptr;
    director_->mainLoop(); // drains the pool: only the scene holds the control now
    Recorder remover(&log_);
    // Leaving the scene drops the only reference left, while the walk over bit 32 is still going
    // on.
    remover.hook = [](Control* sender) { sender->removeFromParentAndCleanup(true); };
    control->addTargetWithActionForControlEvents(&remover, kHook, EventType::TOUCH_UP_INSIDE);
    control->addTargetWithActionForControlEvents(&first_, kA, EventType::TOUCH_UP_INSIDE | EventType::VALUE_CHANGED);
    // Under ASan a premature free shows here.
    control->sendActionsForControlEvents(EventType::TOUCH_UP_INSIDE | EventType::VALUE_CHANGED);
    // The rest of bit 32 and the later bit 256 are still delivered after the removal.
    EXPECT_EQ(log_, (Log{"hook:32", "A:32", "A:256"}));
    // By now the control may be gone, so the pointer is only compared with the children, not
    // followed.
    EXPECT_EQ(scene->getChildren().getIndex(control), -1);
}

TEST_F(ControlTest, TouchInsideCountsTheEdges)
{
    director_->runWithScene(Scene::create());
    director_->drawScene();
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 100));
    parent->addChild(control_);
    // Together with the zero anchor, this makes the position the bottom-left corner, so the corner
    // lies at 100 + 10 = 110 on both axes.
    control_->setIgnoreAnchorPointForPosition(false);
    control_->setAnchorPoint(Vec2::ZERO);
    control_->setContentSize(Size(50, 20));
    control_->setPosition(Vec2(10, 10));
    // In world points the control covers x 110..160, y 110..130. Touch points reach node space
    // through the projection, so points a hair inside stand for the edges.
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{110.01f, 110.01f, true}, {159.99f, 129.99f, true}, {135, 120, true},
                          {109.5f, 120, false},     {135, 130.5f, false},     {160.5f, 120, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        Touch* touch = touchAt(c.x, c.y);
        EXPECT_EQ(control_->isTouchInside(touch), c.inside);
    }
    // The location is given in the control's own space: (120 - 110, 115 - 110) = (10, 5).
    const Vec2 local = control_->getTouchLocation(touchAt(120, 115));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
}

TEST_F(ControlTest, VisibleParentsMeansEveryAncestor)
{
    Node* grand = Node::create();
    Node* parent = Node::create();
    grand->addChild(parent);
    parent->addChild(control_);
    EXPECT_TRUE(control_->hasVisibleParents());
    // The direct parent stays visible, so a check of that one node would miss this.
    grand->setVisible(false);
    EXPECT_FALSE(control_->hasVisibleParents());
    control_->removeFromParent();
    // With no parent there is no ancestor that could be hidden, so the answer is true.
    EXPECT_TRUE(control_->hasVisibleParents());
}

} // namespace
} // namespace e2d::test
