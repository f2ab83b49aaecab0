/*
 * Checks five kinds of event listener: what a new one reports about itself, when it counts as
 * available, what a clone keeps and which events reach its callbacks. Listeners come from static
 * create() calls and belong to the fixture's pool, so the tests delete nothing. Events are built
 * on the stack and passed straight to the function that getOnEvent() returns, with no dispatcher
 * in between. Callbacks record what they hear in a local vector or counter, and the tests compare
 * that record with the expected one.
 */
#include "core/AutoreleasePool.h"
#include "core/EventAcceleration.h"
#include "core/EventCustom.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerAcceleration.h"
#include "core/EventListenerCustom.h"
#include "core/EventListenerKeyboard.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using e2d::Event;
using e2d::EventListener;

// Every listener made here is autoreleased into this pool and dies with the test.
class EventListenerTest : public ::testing::Test
{
protected:
    // As a fixture member it is destroyed after the test body returns, so listeners outlive the
    // locals their lambdas capture by reference. No callback may be invoked once those locals are
    // gone.
    e2d::AutoreleasePool pool_{"EventListenerTest"};
};

TEST_F(EventListenerTest, KindsHaveFixedTypesAndIdsAndStartPausedAndUnregistered)
{
    struct Case
    {
        EventListener* listener;
        EventListener::Type type;
        const char* id;
    };
    // The four built-in kinds carry a fixed id, while the custom listener's id is the event name
    // passed to create().
    const Case kCases[] = {
        {e2d::EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE, "__e2d_touch_one_by_one"},
        {e2d::EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_AT_ONCE, "__e2d_touch_all_at_once"},
        {e2d::EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__e2d_keyboard"},
        {e2d::EventListenerAcceleration::create([](e2d::Acceleration*, Event*) {}), EventListener::Type::ACCELERATION,
         "__e2d_acceleration"},
        {e2d::EventListenerCustom::create("game_over", [](e2d::EventCustom*) {}), EventListener::Type::CUSTOM,
         "game_over"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.id);
        // The pointer is dereferenced right below, so a null one has to end the test here instead
        // of being merely recorded.
        ASSERT_NE(c.listener, nullptr);
        EXPECT_EQ(c.listener->getType(), c.type);
        EXPECT_EQ(static_cast<int>(c.listener->getType()), static_cast<int>(c.type));
        EXPECT_EQ(c.listener->getListenerID(), c.id);
        EXPECT_TRUE(c.listener->isPaused());
        EXPECT_FALSE(c.listener->isRegistered());
        EXPECT_TRUE(c.listener->isEnabled());
        EXPECT_EQ(c.listener->getFixedPriority(), 0);
        // The pool's release is still pending at this point, so the creation reference is the one
        // that is counted.
        EXPECT_EQ(c.listener->getReferenceCount(), 1u);
    }
    // Pins the numeric values, so reordering the enum or inserting an enumerator before these two
    // fails here.
    EXPECT_EQ(static_cast<int>(EventListener::Type::CUSTOM), 8);
    EXPECT_EQ(static_cast<int>(EventListener::Type::ACCELERATION), 5);
}

TEST_F(EventListenerTest, AvailabilityFollowsTheCallbacksOfEachKind)
{
    auto began = [](e2d::Touch*, Event*) { return true; };
    auto phase = [](e2d::Touch*, Event*) {};
    auto touches = [](const std::vector<e2d::Touch*>&, Event*) {};
    auto key = [](e2d::EventKeyboard::KeyCode, Event*) {};
    struct Case
    {
        const char* name;
        // A factory instead of a ready listener, so that creation runs inside the loop under the
        // row's trace name.
        std::function<EventListener*()> make;
        bool available;
    };
    // One-by-one touch needs the began callback: the other three together are not enough, yet
    // began alone is. All-at-once touch and keyboard already become available with a single
    // callback, here ended and released. A custom listener created with a null callback still
    // comes back as an object, but an unavailable one.
    const Case kCases[] = {
        {"one-by-one bare", [] { return e2d::EventListenerTouchOneByOne::create(); }, false},
        {"one-by-one without began",
         [&]
         {
             auto* l = e2d::EventListenerTouchOneByOne::create();
             l->onTouchMoved = phase;
             l->onTouchEnded = phase;
             l->onTouchCancelled = phase;
             return l;
         },
         false},
        {"one-by-one with only began",
         [&]
         {
             auto* l = e2d::EventListenerTouchOneByOne::create();
             l->onTouchBegan = began;
             return l;
         },
         true},
        {"all-at-once bare", [] { return e2d::EventListenerTouchAllAtOnce::create(); }, false},
        {"all-at-once with only ended",
         [&]
         {
             auto* l = e2d::EventListenerTouchAllAtOnce::create();
             l->onTouchesEnded = touches;
             return l;
         },
         true},
        {"keyboard bare", [] { return e2d::EventListenerKeyboard::create(); }, false},
        {"keyboard with only released",
         [&]
         {
             auto* l = e2d::EventListenerKeyboard::create();
             l->onKeyReleased = key;
             return l;
         },
         true},
        {"acceleration", [] { return e2d::EventListenerAcceleration::create([](e2d::Acceleration*, Event*) {}); },
         true},
        {"custom with callback", [] { return e2d::EventListenerCustom::create("x", [](e2d::EventCustom*) {}); }, true},
        {"custom with empty callback", [] { return e2d::EventListenerCustom::create("x", nullptr); }, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EventListener* listener = c.make();
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->checkAvailable(), c.available);
        // A clone is just as available.
        EventListener* copy = listener->clone();
        ASSERT_NE(copy, nullptr);
        // The clone has to be a separate object; returning the same pointer would satisfy the two
        // checks below trivially.
        EXPECT_NE(copy, listener);
        EXPECT_EQ(copy->checkAvailable(), c.available);
        EXPECT_EQ(copy->getListenerID(), listener->getListenerID());
    }
}

TEST_F(EventListenerTest, OneByOneCloneCarriesClaimsSwallowingAndCallbacks)
{
    e2d::Touch touch;
    int began = 0;
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    // Counts the call and returns true, because the incremented counter is above zero.
    listener->onTouchBegan = [&](e2d::Touch*, Event*) { return ++began > 0; };
    listener->setSwallowTouches(true);
    // The list holds raw pointers, so the touch on the stack must outlive each use of the
    // listener's and the clone's lists.
    listener->getClaimedTouches().push_back(&touch);

    auto* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClaimedTouches(), std::vector<e2d::Touch*>{&touch});
    EXPECT_TRUE(copy->isSwallowTouches());
    // A null event is fine here because the lambda ignores both of its arguments.
    EXPECT_TRUE(copy->onTouchBegan(&touch, nullptr));
    // The copied callback still refers to the same local counter, so the one call through the
    // clone shows up here.
    EXPECT_EQ(began, 1);
}

TEST_F(EventListenerTest, KeyboardEventReachesOnlyTheCallbackOfItsPhase)
{
    struct Case
    {
        const char* name;
        bool pressed;
        bool setPressed;
        bool setReleased;
        std::vector<std::string> expected;
    };
    // The 6 in the expected text is KEY_BACK cast to int. The last two rows leave the callback of
    // the event's own phase unset and set the other one, so an empty result shows both that a
    // missing callback is tolerated and that the opposite phase is not called instead.
    const Case kCases[] = {
        {"press", true, true, true, {"pressed 6"}},
        {"release", false, true, true, {"released 6"}},
        {"press without pressed callback", true, false, true, {}},
        {"release without released callback", false, true, false, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Fresh for each row, whereas the listeners stay in the pool until the test ends. Their
        // lambdas refer to this vector, so they may be called only within the same iteration.
        std::vector<std::string> heard;
        auto* listener = e2d::EventListenerKeyboard::create();
        if (c.setPressed)
            listener->onKeyPressed = [&](e2d::EventKeyboard::KeyCode code, Event*)
            { heard.push_back("pressed " + std::to_string(static_cast<int>(code))); };
        if (c.setReleased)
            listener->onKeyReleased = [&](e2d::EventKeyboard::KeyCode code, Event*)
            { heard.push_back("released " + std::to_string(static_cast<int>(code))); };
        e2d::EventKeyboard event(e2d::EventKeyboard::KeyCode::KEY_BACK, c.pressed);
        listener->getOnEvent()(&event);
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(EventListenerTest, OnEventCallbacksDeliverTheirOwnEventsAndIgnoreOthers)
{
    std::vector<std::string> heard;
    auto* keyboard = e2d::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](e2d::EventKeyboard::KeyCode, Event*) { heard.push_back("key"); };
    auto* custom = e2d::EventListenerCustom::create(
        "__e2d_acceleration",
        [&](e2d::EventCustom* event) {
            // Casts the untyped user data back to std::string, so whoever sends this event must
            // have set a pointer to a living std::string.
            heard.push_back("custom " + event->getEventName() + " " + *static_cast<std::string*>(event->getUserData()));
        });
    auto* acceleration = e2d::EventListenerAcceleration::create(
        [&](e2d::Acceleration* a, Event*)
        { heard.push_back("acceleration " + std::to_string(static_cast<int>(a->x * 10))); });

    e2d::Acceleration sample;
    sample.x = 0.5;
    e2d::EventAcceleration accelerationEvent(sample);
    // The callback reports x * 10 as an integer, so a stored 0.5 is heard as "acceleration 5"; an
    // event that referred to this variable would report the changed value.
    sample.x = 0.9; // the event keeps its own copy
    e2d::EventCustom customEvent("__e2d_acceleration");
    std::string data = "data";
    customEvent.setUserData(&data);
    e2d::EventKeyboard keyEvent(e2d::EventKeyboard::KeyCode::KEY_BACK, true);

    // A custom event named like a built-in id, and events of other kinds, are not misread.
    for (EventListener* listener : std::vector<EventListener*>{keyboard, custom, acceleration})
        for (Event* event : std::vector<Event*>{&accelerationEvent, &customEvent, &keyEvent})
            listener->getOnEvent()(event);
    // Three listeners times three events make nine deliveries, of which three are heard. The order
    // follows the outer loop over the listeners, not the order of the events.
    EXPECT_EQ(heard, (std::vector<std::string>{"key", "custom __e2d_acceleration data", "acceleration 5"}));

    // Clones deliver through their own callbacks too.
    heard.clear();
    custom->clone()->getOnEvent()(&customEvent);
    acceleration->clone()->getOnEvent()(&accelerationEvent);
    EXPECT_EQ(heard, (std::vector<std::string>{"custom __e2d_acceleration data", "acceleration 5"}));
}

TEST_F(EventListenerTest, AccelerationListenerWithoutCallbackIgnoresEvents)
{
    auto* listener = e2d::EventListenerAcceleration::create(nullptr);
    ASSERT_NE(listener, nullptr);
    // The braces matter: with Acceleration() in their place the line would declare a function
    // instead of an object.
    e2d::EventAcceleration event(e2d::Acceleration{});
    // No expectation follows, so the test passes when the delivery simply returns without a
    // callback to call.
    listener->getOnEvent()(&event);
}

} // namespace
