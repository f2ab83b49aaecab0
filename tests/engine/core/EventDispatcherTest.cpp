/*
 * Checks who hears an event, in what order, and what happens when listeners come and go during
 * delivery. Helpers register listeners that write their name to a log, then send a custom event or
 * one phase of a touch, and each test compares the log. Delivery is synchronous, so the log is
 * complete when a helper returns. The tree and the dispatcher belong to the fixture, and nodes
 * hear in the reverse of their drawing order.
 */
#include "core/EventDispatcher.h"

#include "core/AutoreleasePool.h"
#include "core/EventCustom.h"
#include "core/EventListenerCustom.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/EventTouch.h"
#include "core/Touch.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using e2d::Event;
using e2d::EventCustom;
using e2d::EventListenerCustom;
using e2d::EventListenerTouchAllAtOnce;
using e2d::EventListenerTouchOneByOne;
using e2d::EventTouch;
using e2d::Node;
using e2d::Touch;
using Log = std::vector<std::string>;

// The dispatcher ordered against a tree the test owns instead of the Director's running scene.
class TestDispatcher : public e2d::EventDispatcher
{
public:
    // Borrowed from the test. Null stands for having no running scene, in which case the listeners
    // can't be sorted.
    Node* root = nullptr;

protected:
    Node* getSceneGraphRoot() const override { return root; }
};

class EventDispatcherTest : public testing::Test
{
protected:
    EventDispatcherTest()
    {
        // Switched on by hand, since a disabled dispatcher drops what it is sent.
        dispatcher_->setEnabled(true);
        scene_ = Node::create();
        // The scene has to be running before nodes are added under it, as listeners of a node off
        // stage are registered paused.
        scene_->onEnter();
        dispatcher_->root = scene_;
    }
    // Reference counted, so it is released and not deleted. This runs before the members go, while
    // pool_ still holds its objects.
    ~EventDispatcherTest() override { dispatcher_->release(); }

    // A running child of the scene (or of parent).
    Node* addNode(Node* parent = nullptr, int localZ = 0, float globalZ = 0.0f)
    {
        // Both z values are set before the node joins the tree, so the first sort already sees
        // them. Of two nodes with equal z, the one added later is drawn later and therefore hears
        // first.
        Node* node = Node::create();
        node->setLocalZOrder(localZ);
        node->setGlobalZOrder(globalZ);
        (parent ? parent : scene_)->addChild(node);
        node->onEnter();
        return node;
    }

    // A scene-graph listener of the custom event "ping" on node.
    EventListenerCustom* listenPing(Node* node, const std::string& name)
    {
        // The name is captured by value because the listener outlives this call.
        EventListenerCustom* listener =
            EventListenerCustom::create("ping", [this, name](EventCustom*) { log.push_back(name); });
        dispatcher_->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    void ping()
    {
        // The event can live on the stack because dispatchEvent() is finished with it when it
        // returns.
        EventCustom event("ping");
        dispatcher_->dispatchEvent(&event);
    }

    // Claims the touches whose id is in `claims` and records every phase it hears.
    EventListenerTouchOneByOne* oneByOne(Node* node, const std::string& name, std::vector<int> claims, bool swallow)
    {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The returned bool is the claim: only a listener that returned true for a touch hears its
        // later phases. With swallowing on, a claim also hides the touch from the listeners after
        // it.
        listener->onTouchBegan = [this, name, claims](Touch* touch, Event*) {
            log.push_back(name + ".began#" + std::to_string(touch->getId()));
            for (int id : claims)
            {
                if (id == touch->getId())
                    return true;
            }
            return false;
        };
        listener->onTouchMoved = [this, name](Touch* touch, Event*) {
            log.push_back(name + ".moved#" + std::to_string(touch->getId()));
        };
        listener->onTouchEnded = [this, name](Touch* touch, Event*) {
            log.push_back(name + ".ended#" + std::to_string(touch->getId()));
        };
        listener->onTouchCancelled = [this, name](Touch* touch, Event*) {
            log.push_back(name + ".cancelled#" + std::to_string(touch->getId()));
        };
        dispatcher_->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    EventListenerTouchAllAtOnce* allAtOnce(Node* node, const std::string& name)
    {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. Each call writes a single entry for the whole set of
        // touches, such as all.began#1#2, so the log shows which touches were delivered together.
        // The phase names are literals, so keeping the bare pointer is fine.
        auto record = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                std::string entry = name + "." + phase;
                for (Touch* touch : touches)
                    entry += "#" + std::to_string(touch->getId());
                log.push_back(entry);
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        dispatcher_->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Sends one phase for a set of touches. Callers pass the same Touch objects through all
    // phases, so a claim made at the beginning can be matched later.
    void touch(EventTouch::EventCode code, std::vector<Touch*> touches)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher_->dispatchEvent(&event);
    }

    // Declared before pool_ so that it is destroyed after it.
    Log log;
    // Constructed before the constructor body runs, so nodes and listeners made there and in the
    // tests go into this pool and live as long as the fixture, unless a test clears it.
    e2d::AutoreleasePool pool_{"EventDispatcherTest"};
    TestDispatcher* dispatcher_ = new TestDispatcher();
    Node* scene_ = nullptr;
    Touch touch1_;
    Touch touch2_;
};

// Within one global z the tree is drawn belowA, a, aboveA, b, and is heard in reverse. The node
// with the higher global z goes ahead of them, and the fixed listener comes after the scene-graph
// ones. The registration order is mixed so that it can't pass for the right answer.
TEST_F(EventDispatcherTest, SceneGraphOrderFollowsGlobalZThenDrawingOrder)
{
    Node* onTop = addNode(nullptr, 0, 1.0f); // first in the tree, but a higher global z
    Node* a = addNode();
    Node* b = addNode();
    Node* belowA = addNode(a, -1);
    Node* aboveA = addNode(a, 1);
    listenPing(a, "a");
    listenPing(belowA, "belowA");
    listenPing(onTop, "onTop");
    listenPing(aboveA, "aboveA");
    listenPing(b, "b");
    dispatcher_->addCustomEventListener("ping", [this](EventCustom*) { log.push_back("fixed"); });

    ping();
    EXPECT_EQ(log, (Log{"onTop", "b", "aboveA", "a", "belowA", "fixed"}));

    // A change of order takes effect once the node is marked dirty.
    log.clear();
    // Only a itself moves to the front: its children keep their own global z of 0 and stay where
    // they were.
    a->setGlobalZOrder(2.0f);
    dispatcher_->setDirtyForNode(a);
    ping();
    EXPECT_EQ(log, (Log{"a", "onTop", "b", "aboveA", "belowA", "fixed"}));
}

TEST_F(EventDispatcherTest, SortWaitsForARunningScene)
{
    dispatcher_->root = nullptr;
    Node* first = addNode();
    Node* second = addNode();
    listenPing(first, "first");
    listenPing(second, "second");
    ping(); // unsorted: registration order
    // No listener is touched between the two pings, so the sort that could not be done the first
    // time has to be still pending now.
    dispatcher_->root = scene_;
    ping();
    EXPECT_EQ(log, (Log{"first", "second", "second", "first"}));
}

// The bottom listener claims both touches and the top one claims those of the case. Listeners for
// all touches at once come after the one-by-one kind and get what is left: when touch 1 is
// swallowed they hear only #2, and when both are swallowed they aren't called.
TEST_F(EventDispatcherTest, TouchClaimAndSwallowMatrix)
{
    touch1_.setTouchInfo(1, 10.0f, 10.0f);
    touch2_.setTouchInfo(2, 20.0f, 20.0f);
    struct Case
    {
        const char* name;
        std::vector<int> topClaims;
        bool topSwallows;
        bool withAllAtOnce;
        Log expected;
    };
    const Case kCases[] = {
        {"claim, no swallow",
         {1},
         false,
         false,
         {"top.began#1", "bottom.began#1", "top.began#2", "bottom.began#2", "top.moved#1", "bottom.moved#1",
          "bottom.moved#2", "top.ended#1", "bottom.ended#1", "bottom.ended#2"}},
        {"claim and swallow",
         {1},
         true,
         false,
         {"top.began#1", "top.began#2", "bottom.began#2", "top.moved#1", "bottom.moved#2", "top.ended#1",
          "bottom.ended#2"}},
        {"claim, no swallow, all at once",
         {1},
         false,
         true,
         {"top.began#1", "bottom.began#1", "top.began#2", "bottom.began#2", "all.began#1#2", "top.moved#1",
          "bottom.moved#1", "bottom.moved#2", "all.moved#1#2", "top.ended#1", "bottom.ended#1", "bottom.ended#2",
          "all.ended#1#2"}},
        {"claim and swallow, all at once",
         {1},
         true,
         true,
         {"top.began#1", "top.began#2", "bottom.began#2", "all.began#2", "top.moved#1", "bottom.moved#2", "all.moved#2",
          "top.ended#1", "bottom.ended#2", "all.ended#2"}},
        {"every touch swallowed, all at once",
         {1, 2},
         true,
         true,
         {"top.began#1", "top.began#2", "top.moved#1", "top.moved#2", "top.ended#1", "top.ended#2"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        // Nodes of earlier cases stay in the tree, but without listeners they no longer take part.
        dispatcher_->removeAllEventListeners();
        Node* bottom = addNode();
        Node* top = addNode();
        if (c.withAllAtOnce)
            allAtOnce(addNode(nullptr, 0, -1.0f), "all");
        // Registered first and on the node added first, so it hears after the top listener.
        oneByOne(bottom, "bottom", {1, 2}, false);
        EventListenerTouchOneByOne* topListener = oneByOne(top, "top", c.topClaims, c.topSwallows);

        touch(EventTouch::EventCode::BEGAN, {&touch1_, &touch2_});
        touch(EventTouch::EventCode::MOVED, {&touch1_, &touch2_});
        touch(EventTouch::EventCode::ENDED, {&touch1_, &touch2_});
        EXPECT_EQ(log, c.expected);
        // The end of a touch has to end its claim, or the listener would hold on to a Touch that
        // is over.
        EXPECT_TRUE(topListener->getClaimedTouches().empty());
    }
}

TEST_F(EventDispatcherTest, CancelGoesOnlyToTheClaimingListener)
{
    touch1_.setTouchInfo(1, 10.0f, 10.0f);
    // This one claims nothing, so it hears the beginning and is left out of the cancel.
    oneByOne(addNode(), "bottom", {}, false);
    oneByOne(addNode(), "top", {1}, false);
    touch(EventTouch::EventCode::BEGAN, {&touch1_});
    touch(EventTouch::EventCode::CANCELLED, {&touch1_});
    touch(EventTouch::EventCode::MOVED, {&touch1_}); // claim ended with the cancel
    EXPECT_EQ(log, (Log{"top.began#1", "bottom.began#1", "top.cancelled#1"}));
}

// The observer hears the claims of a touch's beginning in the order they are made, up to the one
// that swallows it; the later phases and the touches nobody claims tell it nothing.
TEST_F(EventDispatcherTest, ClaimObserverHearsEachClaimOfABeginningTouch)
{
    touch1_.setTouchInfo(1, 10.0f, 10.0f);
    touch2_.setTouchInfo(2, 20.0f, 20.0f);
    // The last node added hears first, so touch 1 goes to sharer, passer, swallower, and stops
    // there before under. passer claims nothing and goes unreported. Nobody claims touch 2.
    Node* under = addNode();
    Node* swallower = addNode();
    Node* passer = addNode();
    Node* sharer = addNode();
    oneByOne(under, "under", {1}, false);
    oneByOne(swallower, "swallower", {1}, true);
    oneByOne(passer, "passer", {}, false);
    oneByOne(sharer, "sharer", {1}, false);
    std::vector<std::pair<int, Node*>> claims;
    dispatcher_->setTouchClaimObserver(
        [&claims](const Touch* touch, Node* claimer) { claims.emplace_back(touch->getId(), claimer); });
    touch(EventTouch::EventCode::BEGAN, {&touch1_, &touch2_});
    touch(EventTouch::EventCode::MOVED, {&touch1_});
    touch(EventTouch::EventCode::ENDED, {&touch1_, &touch2_});
    EXPECT_EQ(claims, (std::vector<std::pair<int, Node*>>{{1, sharer}, {1, swallower}}));
    // The observer writes into a local vector, so it has to be taken out before the test ends. The
    // touch sent next shows that it is really gone, as the count stays at 2.
    dispatcher_->setTouchClaimObserver(nullptr);
    touch(EventTouch::EventCode::BEGAN, {&touch1_});
    EXPECT_EQ(claims.size(), 2u);
}

// A listener that lets go of its node as it claims (a box that opens and listens no more) is
// heard as its node's claim, not as one of no node.
TEST_F(EventDispatcherTest, ClaimObserverHearsTheNodeOfAListenerThatLetsGoAsItClaims)
{
    touch1_.setTouchInfo(1, 10.0f, 10.0f);
    Node* box = addNode();
    EventListenerTouchOneByOne* listener = oneByOne(box, "box", {1}, true);
    // A copy, because the member is about to be replaced by a callback that calls the old one.
    const auto began = listener->onTouchBegan;
    listener->onTouchBegan = [this, box, began](Touch* touch, Event* event) {
        const bool claimed = began(touch, event);
        // A removed listener has no associated node any more. The observer can be told box only if
        // the dispatcher took note of the node before it ran this callback.
        dispatcher_->removeEventListenersForTarget(box);
        return claimed;
    };
    std::vector<Node*> claimers;
    dispatcher_->setTouchClaimObserver([&claimers](const Touch*, Node* claimer) { claimers.push_back(claimer); });
    touch(EventTouch::EventCode::BEGAN, {&touch1_});
    dispatcher_->setTouchClaimObserver(nullptr);
    EXPECT_EQ(claimers, std::vector<Node*>{box});
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchHearsFromTheNextOne)
{
    Node* node = addNode();
    EventListenerCustom* adder = listenPing(node, "adder");
    (void)adder;
    // Makes the fixed listener add the new ones once; otherwise the second ping would register
    // another pair.
    bool added = false;
    dispatcher_->addCustomEventListener("ping", [this, &added](EventCustom*) {
        log.push_back("fixed");
        if (added)
            return;
        added = true;
        dispatcher_->addCustomEventListener("ping", [this](EventCustom*) { log.push_back("late"); });
        listenPing(addNode(), "lateNode");
    });
    ping();
    ping();
    // The first ping gives adder and fixed only. In the second, lateNode leads because its node
    // was added last, and late follows fixed among the fixed listeners.
    EXPECT_EQ(log, (Log{"adder", "fixed", "lateNode", "adder", "fixed", "late"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchIsSkippedAndReleased)
{
    Node* first = addNode();
    Node* second = addNode(); // hears first
    EventListenerCustom* victim = listenPing(first, "victim");
    // Keeps the listener alive after the dispatcher lets it go, so its state and count can be read
    // below.
    victim->retain();
    const uint32_t heldByTest = 1;
    // Captured by reference because the pointer is only filled in once the listener exists, after
    // the callback was made.
    EventListenerCustom* self = nullptr;
    self = dispatcher_->addCustomEventListener("ping", [this, &self](EventCustom*) {
        log.push_back("self");
        dispatcher_->removeEventListener(self); // its own callback keeps running safely
    });
    EventListenerCustom* remover = EventListenerCustom::create("ping", [this, victim](EventCustom*) {
        log.push_back("remover");
        dispatcher_->removeEventListener(victim);
        dispatcher_->removeEventListener(victim); // a second removal changes nothing
    });
    dispatcher_->addEventListenerWithSceneGraphPriority(remover, second);

    {
        // References left to an autorelease pool during the two pings are dropped at the end of
        // this block, before the count is checked.
        e2d::AutoreleasePool inner("inner"); // nothing of the dispatch lingers in the outer pool
        ping();
        ping();
    }
    // In the first ping remover takes victim out before its turn, and self runs once and removes
    // itself. Only remover is left for the second.
    EXPECT_EQ(log, (Log{"remover", "self", "remover"}));
    EXPECT_FALSE(victim->isRegistered());
    EXPECT_EQ(victim->getAssociatedNode(), nullptr);
    // Drops the references the pool holds, which leaves the one taken by the test. The pool's
    // nodes are let go too, so nothing may be dispatched after this.
    pool_.clear();
    EXPECT_EQ(victim->getReferenceCount(), heldByTest);
    victim->release();
}

// Removal counts at once, but additions wait until the outermost dispatch is over. Both inner
// pongs run inside the ping, so the first logs pong, the second logs nothing, and newPong is heard
// only from the separate dispatch afterwards.
TEST_F(EventDispatcherTest, NestedDispatchLeavesChangesToTheOutermost)
{
    EventListenerCustom* pong = nullptr;
    pong = dispatcher_->addCustomEventListener("pong", [this, &pong](EventCustom*) {
        log.push_back("pong");
        dispatcher_->removeEventListener(pong);
        dispatcher_->addCustomEventListener("pong", [this](EventCustom*) { log.push_back("newPong"); });
    });
    dispatcher_->addCustomEventListener("ping", [this](EventCustom*) {
        log.push_back("ping");
        EventCustom inner("pong");
        dispatcher_->dispatchEvent(&inner);
        dispatcher_->dispatchEvent(&inner); // the removed one is skipped, the new one waits
    });
    ping();
    EventCustom outer("pong");
    dispatcher_->dispatchEvent(&outer);
    EXPECT_EQ(log, (Log{"ping", "pong", "newPong"}));
}

// Scene-graph listeners come before fixed ones, so the node has heard the event by the time it is
// stopped. The second fixed listener was registered later and is cut off.
TEST_F(EventDispatcherTest, StoppedEventReachesNoLaterListener)
{
    Node* node = addNode();
    listenPing(node, "sceneGraph");
    dispatcher_->addCustomEventListener("ping", [this](EventCustom* event) {
        log.push_back("first");
        event->stopPropagation();
    });
    dispatcher_->addCustomEventListener("ping", [this](EventCustom*) { log.push_back("second"); });
    ping();
    EXPECT_EQ(log, (Log{"sceneGraph", "first"}));
}

TEST_F(EventDispatcherTest, PausedNodeHearsNothingUntilResumed)
{
    Node* node = addNode();
    listenPing(node, "node");
    // The flag includes the children, which is how pausing the scene silences a listener on a node
    // below it. The first ping therefore logs nothing.
    dispatcher_->pauseEventListenersForTarget(scene_, true);
    ping();
    dispatcher_->resumeEventListenersForTarget(scene_, true);
    ping();

    // A node off stage registers paused and starts hearing when it is resumed.
    Node* offStage = Node::create();
    // Registered while its node isn't running, so the next ping still reaches only the other node.
    listenPing(offStage, "offStage");
    ping();
    scene_->addChild(offStage);
    offStage->onEnter();
    // Once resumed, offStage hears ahead of node, because it joined the scene later and is drawn
    // on top.
    dispatcher_->resumeEventListenersForTarget(offStage);
    ping();
    EXPECT_EQ(log, (Log{"node", "node", "offStage", "node"}));
}

// Removing everything spares listeners of this reserved event name. The ping shows that both the
// fixed and the scene-graph listeners of an ordinary name are gone.
TEST_F(EventDispatcherTest, RemoveAllKeepsTheInternalIds)
{
    dispatcher_->addCustomEventListener("event_come_to_background",
                                        [this](EventCustom*) { log.push_back("internal"); });
    dispatcher_->addCustomEventListener("ping", [this](EventCustom*) { log.push_back("ping"); });
    listenPing(addNode(), "node");
    dispatcher_->removeAllEventListeners();
    ping();
    EventCustom background("event_come_to_background");
    dispatcher_->dispatchEvent(&background);
    EXPECT_EQ(log, (Log{"internal"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDropsEvents)
{
    dispatcher_->addCustomEventListener("ping", [this](EventCustom*) { log.push_back("ping"); });
    dispatcher_->setEnabled(false);
    // An event sent while disabled is lost, not queued: after switching on again the log gets one
    // entry, from the ping below.
    ping();
    dispatcher_->setEnabled(true);
    EXPECT_TRUE(log.empty());
    ping();
    EXPECT_EQ(log, (Log{"ping"}));
}

TEST_F(EventDispatcherTest, WindowClosingItselfFromATouch)
{
    // A window's listener removes every listener of its window and takes the window out of the
    // tree while the touch is being delivered.
    touch1_.setTouchInfo(1, 10.0f, 10.0f);
    // Added before the window, so it hears last. Its entries show that the touch travels on after
    // the window's listeners are gone.
    oneByOne(addNode(), "below", {1}, false);
    Node* window = addNode();
    // Balanced by the release inside the callback. It keeps the window valid while its own
    // listener takes it out of the tree, and that release is the last use of the pointer.
    window->retain();
    EventListenerTouchOneByOne* closer = EventListenerTouchOneByOne::create();
    closer->onTouchBegan = [this, window](Touch*, Event*) {
        log.push_back("closer.began");
        dispatcher_->removeEventListenersForTarget(window, true);
        window->removeFromParentAndCleanup(true);
        window->release();
        // The claim comes from a listener that has just been removed, so it must not bring the
        // later phases back to it: closer.ended is missing from the expected log.
        return true;
    };
    closer->onTouchEnded = [this](Touch*, Event*) { log.push_back("closer.ended"); };
    dispatcher_->addEventListenerWithSceneGraphPriority(closer, window);
    // A child is drawn over its window and so hears first. It would swallow, but as it claims
    // nothing the touch goes on to closer.
    oneByOne(addNode(window), "inWindow", {}, true);

    touch(EventTouch::EventCode::BEGAN, {&touch1_});
    touch(EventTouch::EventCode::ENDED, {&touch1_});
    EXPECT_EQ(log, (Log{"inWindow.began#1", "closer.began", "below.began#1", "below.ended#1"}));
}

TEST_F(EventDispatcherTest, DoubleRegistrationIsRefused)
{
    Node* node = addNode();
    EventListenerCustom* listener = listenPing(node, "once");
    // The refusal is reported on standard output only, so it is captured and compared word for
    // word. Reading it back ends the capture.
    testing::internal::CaptureStdout();
    dispatcher_->addEventListenerWithSceneGraphPriority(listener, node);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "EventDispatcher: addEventListenerWithSceneGraphPriority: the listener is already registered\n");
    // A second registration that slipped through would log the name twice.
    ping();
    EXPECT_EQ(log, (Log{"once"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringAnotherDispatchHearsOnce)
{
    touch1_.setTouchInfo(1, 10.0f, 10.0f);
    Node* node = addNode();
    EventListenerTouchOneByOne* listener = oneByOne(node, "touch", {1}, false);
    // A custom event moves the touch listener while a touch is being delivered.
    dispatcher_->addCustomEventListener("ping", [this, listener, node](EventCustom*) {
        // Run from a custom event inside a touch delivery, this takes the listener out and puts it
        // back while the touch listeners are being walked. Its old slot and its new one then exist
        // side by side, and only one may be heard.
        dispatcher_->removeEventListener(listener);
        dispatcher_->addEventListenerWithSceneGraphPriority(listener, node);
    });
    EventListenerTouchOneByOne* trigger = EventListenerTouchOneByOne::create();
    // Its node is added last, so it starts the move before the other listener's turn. It claims
    // nothing and leaves the touch to that one.
    trigger->onTouchBegan = [this](Touch*, Event*) {
        ping();
        return false;
    };
    dispatcher_->addEventListenerWithSceneGraphPriority(trigger, addNode()); // hears first
    // Taken after registration, so it includes the reference the dispatcher holds.
    const uint32_t count = listener->getReferenceCount();

    touch(EventTouch::EventCode::BEGAN, {&touch1_});
    // What the first touch logged isn't under test; the checks start with the next move.
    log.clear();
    ping(); // the stale slot of the touch id stays until a touch is dispatched
    touch(EventTouch::EventCode::BEGAN, {&touch1_});
    EXPECT_EQ(log, (Log{"touch.began#1"}));
    // Three moves have taken place by now, and each must release one reference and take one, so
    // the count is back where it began.
    EXPECT_EQ(listener->getReferenceCount(), count);

    dispatcher_->removeEventListener(listener);
    // One removal gives back exactly one reference, so the stale slots held nothing extra.
    EXPECT_EQ(listener->getReferenceCount(), count - 1);
}

} // namespace
