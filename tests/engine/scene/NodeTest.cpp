/*
 * Checks Node from tree membership to drawing: life-cycle hooks, updates and actions, child order,
 * visibility, name search, transforms and cascaded colour. Most tests build a small tree, change
 * it, and compare either a log written by probe nodes or values read back from the nodes. Running
 * trees are made by calling the enter hooks on a root by hand, and time passes only when a test
 * steps the Director's scheduler. Raw node pointers stay usable because the fixture's autorelease
 * pool holds new objects until the test ends or clears it.
 */
#include "scene/Node.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "scene/ActionInterval.h"
#include "scene/ActionIntervals.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/MathPrinters.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using e2d::Color3B;
using e2d::Mat4;
using e2d::Node;
using e2d::Size;
using e2d::Vec2;
using e2d::Vec3;
using Log = std::vector<std::string>;

// Fails the build, not a test, if Node ever becomes copyable.
static_assert(!std::is_copy_constructible_v<Node>);

// A node that records its life-cycle hooks and draws as "NAME.hook" lines in a shared log.
class NodeProbe : public Node
{
public:
    // The probe keeps a reference to the log, so the log must outlive it; the pool owns the probe
    // itself.
    static NodeProbe* make(Log& log, const std::string& name)
    {
        auto* probe = new NodeProbe(log);
        probe->setName(name);
        probe->autorelease();
        return probe;
    }

    // Each hook records first and then calls the base, which passes the event on to the children.
    // That is why a parent's line stands before its children's in the expected logs.
    void onEnter() override
    {
        record("onEnter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("onEnterTransitionDidFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("onExitTransitionDidStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("onExit");
        Node::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        Node::cleanup();
    }
    // Skips the base draw and ignores the renderer, so visits can be made with a null renderer.
    void draw(e2d::Renderer*, const Mat4& transform, uint32_t) override
    {
        record("draw");
        drawnWith = transform;
    }

    // The matrix of the latest draw; earlier ones are overwritten.
    Mat4 drawnWith;

private:
    explicit NodeProbe(Log& log) : log_(log) {}
    void record(const char* hook) { log_.push_back(getName() + "." + hook); }

    Log& log_;
};

// Gives the camera a public default constructor, so a test can keep one on the stack.
class TestCamera : public e2d::Camera
{
public:
    TestCamera() = default;
};

class NodeTest : public ::testing::Test
{
protected:
    // The Director's scheduler is shared by the tests, so what a test leaves registered there
    // could be stepped by a later one.
    e2d::Scheduler* scheduler() { return e2d::Director::getInstance()->getScheduler(); }

    // Makes a running root, as the Director does for its scene.
    Node* runningRoot()
    {
        Node* root = Node::create();
        // Both hooks are needed, in this order: a child added later gets its transition hook at
        // once only if the parent has finished its own.
        root->onEnter();
        root->onEnterTransitionDidFinish();
        return root;
    }

    // Declared first so it outlives the pool's objects that write to it.
    Log log_;
    // Collects what the tests autorelease, so nodes need no explicit release unless a test
    // retained them.
    e2d::AutoreleasePool pool_;
};

// --- Life cycle --------------------------------------------------------------------------------

TEST_F(NodeTest, EnteringATreeCallsHooksParentFirstInChildOrder)
{
    NodeProbe* a = NodeProbe::make(log_, "A");
    NodeProbe* b = NodeProbe::make(log_, "B");
    NodeProbe* c = NodeProbe::make(log_, "C");
    NodeProbe* d = NodeProbe::make(log_, "D");
    // The tree is A with children B and D, and C under B.
    a->addChild(b);
    b->addChild(c);
    a->addChild(d);
    EXPECT_TRUE(log_.empty()) << "nothing runs while the parent is off-stage";

    // The first call walks the whole tree before the second begins, so all onEnter lines precede
    // the transition lines.
    a->onEnter();
    a->onEnterTransitionDidFinish();
    EXPECT_EQ(log_,
              (Log{"A.onEnter", "B.onEnter", "C.onEnter", "D.onEnter", "A.onEnterTransitionDidFinish",
                   "B.onEnterTransitionDidFinish", "C.onEnterTransitionDidFinish", "D.onEnterTransitionDidFinish"}));
    EXPECT_TRUE(c->isRunning());

    log_.clear();
    // Gives the test its own hold on b, independent of the tree and the pool.
    b->retain();
    a->removeChild(b, true);
    // The subtree goes through three full passes, parent first: transition start, exit, cleanup.
    EXPECT_EQ(log_, (Log{"B.onExitTransitionDidStart", "C.onExitTransitionDidStart", "B.onExit", "C.onExit",
                         "B.cleanup", "C.cleanup"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(b->getParent(), nullptr);

    log_.clear();
    a->addChild(b);
    EXPECT_EQ(log_, (Log{"B.onEnter", "C.onEnter", "B.onEnterTransitionDidFinish", "C.onEnterTransitionDidFinish"}))
        << "a parent whose transition finished sends both at once";
    b->release();
}

TEST_F(NodeTest, RemovingFromAParentThatIsNotRunningSendsNoExit)
{
    NodeProbe* a = NodeProbe::make(log_, "A");
    NodeProbe* b = NodeProbe::make(log_, "B");
    a->addChild(b);
    b->retain();
    // Without cleanup, and with no running parent, removal calls no hook at all.
    a->removeChild(b, false);
    EXPECT_TRUE(log_.empty());
    a->addChild(b);
    a->removeAllChildren();
    // Cleanup does not depend on running: the default removal performs it off stage too, still
    // with no exit line.
    EXPECT_EQ(log_, (Log{"B.cleanup"}));
    b->release();
}

TEST_F(NodeTest, RemoveAllChildrenExitsEachChildThenClears)
{
    Node* root = runningRoot();
    NodeProbe* a = NodeProbe::make(log_, "A");
    NodeProbe* b = NodeProbe::make(log_, "B");
    root->addChild(a);
    root->addChild(b);
    // Drops the enter lines that joining a running root has just produced.
    log_.clear();
    root->removeAllChildrenWithCleanup(false);
    // Children leave one at a time: A gets both exit hooks before B gets its first. There are no
    // cleanup lines because false was passed.
    EXPECT_EQ(log_, (Log{"A.onExitTransitionDidStart", "A.onExit", "B.onExitTransitionDidStart", "B.onExit"}));
    EXPECT_EQ(root->getChildrenCount(), 0);
}

TEST_F(NodeTest, LifeCycleCallbacksRunBeforeTheChildren)
{
    Node* parent = Node::create();
    NodeProbe* child = NodeProbe::make(log_, "child");
    parent->addChild(child);
    // These callbacks stand in for overridden hooks on a plain Node, and they too run before the
    // children are told.
    parent->setOnEnterCallback([this] { log_.push_back("parent.enterCallback"); });
    parent->setOnExitCallback([this] { log_.push_back("parent.exitCallback"); });
    parent->onEnter();
    parent->onExit();
    EXPECT_EQ(log_, (Log{"parent.enterCallback", "child.onEnter", "parent.exitCallback", "child.onExit"}));
}

TEST_F(NodeTest, HookThatRemovesASiblingLeavesTheTreeWhole)
{
    Node* root = Node::create();
    NodeProbe* a = NodeProbe::make(log_, "A");
    NodeProbe* b = NodeProbe::make(log_, "B");
    root->addChild(a);
    root->addChild(b);
    // Runs while the root is walking its children to enter them, so the list changes under the
    // walk.
    a->setOnEnterCallback([&] { b->removeFromParent(); });
    root->onEnter();
    // B never entered, so its removal produces cleanup but no exit lines.
    EXPECT_EQ(log_, (Log{"A.onEnter", "B.cleanup"})) << "the removed sibling is not entered";
    ASSERT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(root->getChildren().at(0), a);
}

TEST_F(NodeTest, ExitHookThatRemovesAnEarlierSiblingLeavesTheTreeWhole)
{
    Node* root = runningRoot();
    NodeProbe* a = NodeProbe::make(log_, "A");
    NodeProbe* b = NodeProbe::make(log_, "B");
    NodeProbe* c = NodeProbe::make(log_, "C");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    // Removes the child at index 0 while the removal of index 1 is in progress.
    b->setOnExitCallback([a] { a->removeFromParent(); });
    log_.clear();
    root->removeChild(b, true);
    ASSERT_EQ(root->getChildrenCount(), 1);
    // After A has gone, the list is B, C, and B has moved from index 1 to 0. Erasing by the index
    // found earlier would take out C instead.
    EXPECT_EQ(root->getChildren().at(0), c);
    EXPECT_EQ(b->getParent(), nullptr);
    // A's whole removal is nested in B's exit hook, so B's cleanup comes last.
    EXPECT_EQ(log_, (Log{"B.onExitTransitionDidStart", "B.onExit", "A.onExitTransitionDidStart", "A.onExit",
                         "A.cleanup", "B.cleanup"}));
}

// A node that counts its per-frame updates.
class NodeTicker : public Node
{
public:
    static NodeTicker* make()
    {
        auto* ticker = new NodeTicker();
        ticker->autorelease();
        return ticker;
    }
    // Counts calls only; the step length is ignored.
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(NodeTest, UpdatesRegisteredOffStageWaitUntilTheNodeEnters)
{
    Node* root = runningRoot();
    NodeTicker* node = NodeTicker::make();
    // Registering before the node is on stage is allowed, but the entry starts out paused.
    node->scheduleUpdate();
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 0) << "registered paused while not running";

    root->addChild(node);
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 1);

    // The node leaves and rejoins the tree several times below; this hold lasts until the release
    // at the end.
    node->retain();
    // False skips cleanup: onExit pauses the registration but does not drop it, so adding the node
    // again resumes it.
    root->removeChild(node, false);
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 1) << "paused by onExit";

    root->addChild(node);
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 2) << "removal without cleanup keeps the registration";

    // With cleanup the registration is gone, and entering again has nothing to resume.
    root->removeChild(node, true);
    root->addChild(node);
    scheduler()->update(0.1f);
    EXPECT_EQ(node->updates, 2) << "cleanup dropped it for good";
    node->release();
}

TEST_F(NodeTest, ScheduledCallbackMayRemoveItsOwnNode)
{
    Node* root = runningRoot();
    Node* node = Node::create();
    root->addChild(node);
    int calls = 0;
    // An interval of 0 asks for a call on every step.
    node->scheduleCallback(
        [&](float) {
            ++calls;
            node->removeFromParent();
        },
        0.0f, "vanish");
    // The first step only starts the timer's clock.
    for (int frame = 0; frame < 3; ++frame)
        scheduler()->update(0.1f);
    // Step one starts the clock, step two calls back and removes the node, and step three finds no
    // timer because the removal included cleanup.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(root->getChildrenCount(), 0);
}

TEST_F(NodeTest, DestroyedParentLeavesChildrenUnparentedWithoutExitCalls)
{
    Node* parent = Node::create();
    NodeProbe* child = NodeProbe::make(log_, "child");
    parent->addChild(child);
    child->retain();
    // This pair cancels out and leaves the parent with the pool's reference alone.
    parent->retain();
    parent->release();
    // Destroys the parent, while the child survives on the test's own reference. Its parent
    // pointer must be reset, as it would otherwise point to freed memory.
    pool_.clear();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(log_.empty());
    child->release();
}

// An interval action that notes the elapsed time it saw and can run code on each update.
class Stepper : public e2d::ActionInterval
{
public:
    // The action is autoreleased like the nodes, so a test can read its fields after it has been
    // stopped or removed.
    static Stepper* make(float duration)
    {
        auto* action = new Stepper();
        (void)action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    // An interval action is handed its progress from 0 to 1. The tests use a duration of 1 second,
    // so progress and elapsed seconds are the same number.
    void update(float time) override
    {
        lastTime = time;
        if (onUpdate)
            onUpdate();
    }
    // The value -1 lies outside the progress range and so means that update was never called.
    float lastTime = -1.0f;
    // Runs after lastTime is set; it may be empty.
    std::function<void()> onUpdate;
};

TEST_F(NodeTest, ActionsOfAnOffStageNodeWaitAndResumeWhereTheyStopped)
{
    Node* root = runningRoot();
    Node* node = Node::create();
    Stepper* action = Stepper::make(1.0f);
    EXPECT_EQ(node->runAction(action), action);
    scheduler()->update(0.25f);
    // Running an action off stage registers it paused, as with scheduleUpdate above.
    EXPECT_EQ(action->lastTime, -1.0f) << "registered paused";

    root->addChild(node);
    scheduler()->update(0.25f); // the first step drops its time
    scheduler()->update(0.25f);
    EXPECT_FLOAT_EQ(action->lastTime, 0.25f);

    node->retain();
    root->removeChild(node, false);
    scheduler()->update(0.25f);
    EXPECT_FLOAT_EQ(action->lastTime, 0.25f) << "paused by onExit";
    root->addChild(node);
    scheduler()->update(0.25f);
    // The step taken while off stage added nothing: 0.25 before leaving plus 0.25 after the return
    // gives 0.5.
    EXPECT_FLOAT_EQ(action->lastTime, 0.5f) << "resumed where it stopped";

    root->removeChild(node, true);
    EXPECT_EQ(node->getActionByTag(e2d::Action::kInvalidTag), nullptr) << "cleanup removed it";
    node->release();
}

TEST_F(NodeTest, ActionMayRemoveItsOwnNodeDuringAStep)
{
    Node* root = runningRoot();
    Node* node = Node::create();
    root->addChild(node);
    Stepper* action = Stepper::make(1.0f);
    Stepper* other = Stepper::make(1.0f);
    int otherUpdates = 0;
    other->onUpdate = [&] { ++otherUpdates; };
    // Removes the node, with cleanup, from inside the loop that steps its actions, so the action
    // list changes while it is being walked.
    action->onUpdate = [node] { node->removeFromParent(); };
    // Order matters: this action has to be stepped before the other for the final count to prove
    // anything.
    node->runAction(action);
    node->runAction(other);
    scheduler()->update(0.1f);
    scheduler()->update(0.1f);
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(otherUpdates, 0) << "cleanup removed the node's later action in the same step";
}

TEST_F(NodeTest, ActionsByTagAndStopping)
{
    Node* root = runningRoot();
    Node* node = Node::create();
    root->addChild(node);
    Stepper* tagged = Stepper::make(1.0f);
    tagged->setTag(4);
    Stepper* plain = Stepper::make(1.0f);
    node->runAction(tagged);
    node->runAction(plain);
    EXPECT_EQ(node->getActionByTag(4), tagged);
    // Stops the tagged action only; the plain one is stopped by pointer and the last by
    // stopAllActions.
    node->stopActionByTag(4);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    node->stopAction(plain);
    node->runAction(Stepper::make(1.0f));
    node->stopAllActions();
    scheduler()->update(0.1f);
    // All actions were stopped before the first step, so the plain one never saw an update.
    EXPECT_EQ(plain->lastTime, -1.0f);
}

// --- Order ------------------------------------------------------------------------------------

TEST_F(NodeTest, ChildrenSortByZThenArrivalAtTheNextVisit)
{
    Node* parent = Node::create();
    NodeProbe* a = NodeProbe::make(log_, "a");
    NodeProbe* b = NodeProbe::make(log_, "b");
    NodeProbe* c = NodeProbe::make(log_, "c");
    NodeProbe* d = NodeProbe::make(log_, "d");
    parent->addChildAtZOrder(a, 1);
    parent->addChildAtZOrder(b, 0);
    parent->addChildAtZOrder(c, -1);
    parent->addChildAtZOrder(d, 0);
    // Each added child gets a higher arrival number than the one before; it breaks ties between
    // equal z values.
    EXPECT_LT(a->getOrderOfArrival(), d->getOrderOfArrival());

    // Joins the one-letter names in list order, so an order can be compared as a single string.
    auto names = [&] {
        std::string text;
        for (Node* child : parent->getChildren())
            text += child->getName();
        return text;
    };
    EXPECT_EQ(names(), "abcd") << "insertion order until sorted";
    parent->sortAllChildren();
    // By z: c at -1, b and d at 0 with b earlier, a at 1.
    EXPECT_EQ(names(), "cbda");

    b->setLocalZOrder(1);
    EXPECT_EQ(names(), "cbda") << "a z change only flags the parent";
    parent->sortAllChildren();
    // Now a and b share z 1, and a comes first because it was added first.
    EXPECT_EQ(names(), "cdab");

    // Reordering to the same z still counts as a new arrival.
    parent->reorderChild(a, 1);
    parent->sortAllChildren();
    // The reorder gave a a newer arrival number than b, so the two swap although no z value
    // changed.
    EXPECT_EQ(names(), "cdba");
}

TEST_F(NodeTest, AddingKeepsWhatTheCallDoesNotSet)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    child->setLocalZOrder(7);
    child->setName("kept");
    child->setTag(3);

    // This overload takes neither z, name nor tag, so all three keep the values set before.
    parent->addChild(child);
    EXPECT_EQ(child->getLocalZOrder(), 7);
    EXPECT_EQ(child->getName(), "kept");
    EXPECT_EQ(child->getTag(), 3);
    parent->removeChild(child, false);

    child = Node::create();
    child->setName("kept");
    // The arguments are z 2 and tag 9; the name is not among them and stays.
    parent->addChildWithTag(child, 2, 9);
    EXPECT_EQ(child->getName(), "kept");
    EXPECT_EQ(child->getTag(), 9);
    EXPECT_EQ(parent->getChildByTag(9), child);
    EXPECT_EQ(parent->getChildByName("kept"), child);

    Node* other = Node::create();
    other->setTag(5);
    // Sets z and name here, and leaves the tag alone.
    parent->addChildWithName(other, 0, "named");
    EXPECT_EQ(other->getTag(), 5);
    EXPECT_EQ(parent->getChildByName("named"), other);
    EXPECT_EQ(parent->getChildByName("absent"), nullptr);
    EXPECT_EQ(parent->getChildByTag(123), nullptr);
}

TEST_F(NodeTest, VisitDrawsNegativeZChildrenThenSelfThenTheRest)
{
    NodeProbe* parent = NodeProbe::make(log_, "parent");
    // Added in an order that matches neither z nor the expected result, so the visit itself must
    // sort the children.
    parent->addChildAtZOrder(NodeProbe::make(log_, "front"), 0);
    parent->addChildAtZOrder(NodeProbe::make(log_, "back"), -1);
    parent->addChildAtZOrder(NodeProbe::make(log_, "top"), 2);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The node draws itself between its negative and its other children.
    EXPECT_EQ(log_, (Log{"back.draw", "parent.draw", "front.draw", "top.draw"}));
}

TEST_F(NodeTest, HiddenNodeSkipsItsSubtreeAndCameraMaskSkipsOnlySelf)
{
    NodeProbe* parent = NodeProbe::make(log_, "parent");
    NodeProbe* child = NodeProbe::make(log_, "child");
    parent->addChild(child);

    parent->setVisible(false);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_TRUE(log_.empty());
    parent->setVisible(true);

    // A visit compares a node's mask with the visiting camera; without a camera set, as in the
    // other tests, the mask plays no part.
    TestCamera camera;
    e2d::Camera::visitingCamera = &camera;
    // False keeps the mask from being passed to the children, so the child still matches the
    // camera while its parent does not.
    parent->setCameraMask(2, false);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The pointer is global and the camera is on the stack: it must be reset before the camera
    // goes out of scope, or later visits would use a dead object.
    e2d::Camera::visitingCamera = nullptr;
    EXPECT_EQ(log_, (Log{"child.draw"}));
}

TEST_F(NodeTest, VisitLeavesTheMatrixStackBalanced)
{
    e2d::Director* director = e2d::Director::getInstance();
    // A copy, not a reference, so the later comparison is with the matrix as it was before the
    // visit.
    const Mat4 before = director->getMatrix(e2d::Director::MatrixStackType::MODELVIEW);
    Node* parent = Node::create();
    parent->setPosition(Vec2(5, 5));
    parent->addChild(Node::create());
    // This form goes through the Director's matrix stack, so whatever the visit pushes it must
    // also pop.
    parent->visitDefault();
    EXPECT_EQ(director->getMatrix(e2d::Director::MatrixStackType::MODELVIEW), before);
}

// --- Concealment -------------------------------------------------------------------------------

// A node that mirrors what draws into a record, as a native edit box does, and keeps what its
// setVisible override was handed.
class MirroringNode : public Node
{
public:
    static MirroringNode* make()
    {
        auto* node = new MirroringNode;
        node->autorelease();
        return node;
    }
    // The base call comes first because isVisible() must already reflect the change when it is
    // read. The argument is only the wish; under a cover the two differ.
    void setVisible(bool visible) override
    {
        Node::setVisible(visible);
        handed.push_back(visible);
        mirrored = isVisible();
    }

    // Arguments in call order, to show how often and with what the override was called.
    std::vector<bool> handed;
    bool mirrored = true;
};

// What covers a node keeps it from drawing; whatever its owner sets meanwhile is the wish that
// shows once the cover goes.
TEST_F(NodeTest, ConcealedNodeDrawsItsOwnersLatestWishOnceUncovered)
{
    struct Case
    {
        const char* name;
        bool wish;
        // Empty means that the owner sets nothing while the node is covered.
        std::optional<bool> setWhileConcealed;
        bool drawnAfter;
    };
    const Case kCases[] = {
        {"shown, covered", true, std::nullopt, true},
        {"hidden, covered", false, std::nullopt, false},
        {"shown, then hidden while covered", true, false, false},
        {"hidden, then shown while covered", false, true, true},
        {"shown, then set shown again while covered", true, true, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        NodeProbe* node = NodeProbe::make(log_, "node");
        node->setVisible(c.wish);
        node->setConcealed(true);
        if (c.setWhileConcealed)
            node->setVisible(*c.setWhileConcealed);
        EXPECT_FALSE(node->isVisible());
        // The wish is the latest value the owner set, or the first one if nothing was set under
        // the cover.
        EXPECT_EQ(node->isWishedVisible(), c.setWhileConcealed.value_or(c.wish));
        // The log is shared by all cases, so it is emptied before each visit that is judged.
        log_.clear();
        node->visit(nullptr, Mat4::IDENTITY, 0);
        EXPECT_TRUE(log_.empty()) << "a concealed node draws nothing";

        node->setConcealed(false);
        EXPECT_EQ(node->isVisible(), c.drawnAfter);
        log_.clear();
        node->visit(nullptr, Mat4::IDENTITY, 0);
        // True only if the log holds exactly one draw line, so this also checks that a node meant
        // to be hidden draws nothing.
        EXPECT_EQ(log_ == Log{"node.draw"}, c.drawnAfter);
    }
}

// An override is handed the wish, both from the owner and as the cover comes and goes: what it
// mirrors must be read from isVisible().
TEST_F(NodeTest, SetVisibleOverrideIsHandedTheWishUnderACover)
{
    MirroringNode* node = MirroringNode::make();
    node->setConcealed(true);
    EXPECT_FALSE(node->mirrored);
    node->setVisible(true); // the owner, under a window
    EXPECT_FALSE(node->mirrored);
    node->setConcealed(false);
    EXPECT_TRUE(node->mirrored);
    // Three calls: covering, the owner's own call, and uncovering. Each hands over true, while the
    // mirrored state went false, false, true.
    EXPECT_EQ(node->handed, (std::vector<bool>{true, true, true}));
}

// What restores or copies a visibility takes the wish, so that a blink or a copy made under a
// window does not keep the window's hiding.
TEST_F(NodeTest, BlinkAndWidgetCloneUnderACoverKeepTheWish)
{
    struct Case
    {
        const char* name;
        bool wish;
        // Acts on the covered node, uncovers it and gives the node to judge.
        std::function<Node*(e2d::ui::Widget*)> act;
    };
    const auto blink = [](e2d::ui::Widget* node) -> Node* {
        // Two blinks in one second make periods of 0.5 each, so 0.1 falls early in the first one.
        e2d::Blink* action = e2d::Blink::create(1.0f, 2);
        action->startWithTarget(node);
        action->update(0.1f); // in a hidden half
        // Stopping restores the visibility noted at the start. The node was covered then, so
        // noting isVisible() would leave a shown node hidden for good.
        action->stop();
        node->setConcealed(false);
        return node;
    };
    const auto clone = [](e2d::ui::Widget* node) -> Node* {
        // The copy is taken under the cover but is not covered itself; it is judged without being
        // uncovered.
        e2d::ui::Widget* copy = node->clone();
        node->setConcealed(false);
        return copy;
    };
    const Case kCases[] = {
        {"a blink ends on a shown node", true, blink},
        {"a blink ends on a hidden node", false, blink},
        {"a clone of a shown widget", true, clone},
        {"a clone of a hidden widget", false, clone},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        e2d::ui::Widget* node = e2d::ui::Widget::create();
        node->setVisible(c.wish);
        node->setConcealed(true);
        Node* judged = c.act(node);
        ASSERT_NE(judged, nullptr);
        // The uncovered node or its copy must show what the owner asked for, not the hiding that
        // was in force during the act.
        EXPECT_EQ(judged->isVisible(), c.wish);
    }
}

// --- Misuse ------------------------------------------------------------------------------------

#ifdef E2D_DEBUG
#define EXPECT_MISUSE(statement) EXPECT_DEATH(statement, "")
#else
// Without E2D_DEBUG the statement simply runs and must leave the tree as it was. In debug builds
// it has to abort, which happens in a child process, so the checks after it still see an untouched
// tree.
#define EXPECT_MISUSE(statement) statement
#endif

TEST_F(NodeTest, MisuseOfTheTreeIsCaughtAndChangesNothing)
{
    // Makes a death test start the test binary anew for its child process instead of continuing
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Node* grandparent = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* stranger = Node::create();
    grandparent->addChild(parent);
    parent->addChild(child);

    // The child already has a parent, and a node can have only one.
    EXPECT_MISUSE(stranger->addChild(child));
    // A node under itself, and next a grandparent under its own grandchild: both would close a
    // loop in the tree.
    EXPECT_MISUSE(child->addChild(child));
    EXPECT_MISUSE(child->addChild(grandparent));
    EXPECT_MISUSE(parent->addChild(nullptr));
    EXPECT_MISUSE(stranger->reorderChild(child, 3));

    // A node that is not a child is a lookup that finds nothing.
    stranger->removeChild(child, true);
    stranger->removeChild(nullptr, true);

    // Every link is as built above, and none of the refused calls left a trace.
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    EXPECT_EQ(stranger->getChildrenCount(), 0);
    EXPECT_EQ(grandparent->getParent(), nullptr);
    EXPECT_EQ(child->getChildrenCount(), 0);
}

// --- Names -------------------------------------------------------------------------------------

class NodeNamesTest : public NodeTest
{
protected:
    // Builds a tree with four nodes named "button" at different depths, and names that nearly
    // match the patterns, such as "rowx" beside "row1".
    void SetUp() override
    {
        root_ = Node::create();
        add(root_, "item");
        add(root_, "row1");
        add(root_, "row22");
        add(root_, "rowx");
        // A node bearing the very text of the recursive prefix, to show that the bare pattern "//"
        // does not find it by name.
        add(root_, "//");
        Node* panel = add(root_, "panel");
        add(panel, "button");
        Node* box = add(root_, "box");
        add(box, "button");
        Node* deep = add(box, "deep");
        add(deep, "button");
        // The inner call returns the new parent, so a button can be hung under it in one line.
        add(add(root_, "odd-one"), "button");
    }

    // Uses the form that takes a name and returns the new node, so that calls can be nested.
    Node* add(Node* parent, const std::string& name)
    {
        Node* node = Node::create();
        parent->addChildWithName(node, 0, name);
        return node;
    }

    // Each node by its path from the root.
    std::string pathOf(Node* node)
    {
        std::string path = node->getName();
        // Stops below root_, so the root's own name never appears in a path.
        for (Node* up = node->getParent(); up && up != root_; up = up->getParent())
            path = up->getName() + "/" + path;
        return path;
    }

    // Gives the paths of the matches in the order the search reports them. The default limit is
    // far above the number of nodes here, so it does not stop the search.
    std::vector<std::string> find(const std::string& pattern, size_t stopAfter = 1000)
    {
        std::vector<std::string> found;
        root_->enumerateChildren(pattern, [&](Node* node) {
            found.push_back(pathOf(node));
            // Checked after the push, so a limit of 1 yields exactly one match.
            return found.size() >= stopAfter;
        });
        return found;
    }

    Node* root_ = nullptr;
};

TEST_F(NodeNamesTest, PatternsMatchWholeNamesLevelByLevel)
{
    struct Case
    {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // A segment has to match a whole name: "it" does not find "item", and "row[0-9]+" skips
    // "rowx". The pattern "button/.." gives the buttons under "panel" and "box", but neither the
    // deeper box/deep/button nor odd-one/button.
    const Case cases[] = {
        {"item", {"item"}},
        {"row[0-9]+", {"row1", "row22"}},
        {"panel/button", {"panel/button"}},
        {"//button", {"panel/button", "box/button", "box/deep/button", "odd-one/button"}},
        {"button/..", {"panel/button", "box/button"}},
        // Taken whole, not as a recursive search: an empty segment, then another.
        {"//", {}},
        {"it", {}},
        {"box/deep/button", {"box/deep/button"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(find(c.pattern), c.expected);
    }
}

TEST_F(NodeNamesTest, TrueFromTheCallbackStopsTheSearch)
{
    // Both patterns have further matches, as the table above shows, so a single result proves the
    // early stop.
    EXPECT_EQ(find("//button", 1), (std::vector<std::string>{"panel/button"}));
    EXPECT_EQ(find("row[0-9]+", 1), (std::vector<std::string>{"row1"}));
}

TEST_F(NodeNamesTest, BadPatternMatchesNothingInsteadOfThrowing)
{
    // An unclosed bracket and an unclosed group are invalid regular expressions; the second goes
    // through the recursive form.
    EXPECT_TRUE(find("row[").empty());
    EXPECT_TRUE(find("//(button").empty());
}

// --- Scene -------------------------------------------------------------------------------------

TEST_F(NodeTest, GetSceneFindsASceneRootOnly)
{
    e2d::Scene* scene = e2d::Scene::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    scene->addChild(middle);
    middle->addChild(leaf);
    // A scene does not count as its own scene; the nodes below it do find it.
    EXPECT_EQ(scene->getScene(), nullptr);
    EXPECT_EQ(leaf->getScene(), scene);

    Node* root = Node::create();
    Node* other = Node::create();
    root->addChild(other);
    // The topmost node is a plain Node, so there is no scene to return.
    EXPECT_EQ(other->getScene(), nullptr);
}

// --- Transforms --------------------------------------------------------------------------------

void expectNearVec(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual.x << ", " << actual.y;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual.x << ", " << actual.y;
}

// Maps a point from the node's space to its parent's. The fourth component is 1 so that the
// translation applies; z is dropped.
Vec2 toParent(const Node* node, const Vec2& point)
{
    Vec3 out;
    node->getNodeToParentTransform().transformVector(point.x, point.y, 0.0f, 1.0f, &out);
    return Vec2(out.x, out.y);
}

TEST_F(NodeTest, AnchorPointLandsOnThePosition)
{
    struct Case
    {
        const char* name;
        bool ignoreAnchor;
        float scale;
        Vec2 local;
        Vec2 expected;
    };
    // Scaling is about the anchor at (50, 25). Normally the anchor lands on the position, so the
    // origin goes to 10 + 2 x (0 - 50) = -90 and 10 + 2 x (0 - 25) = -40. With the anchor ignored
    // for position, it lands at (10 + 50, 10 + 25) = (60, 35), and the origin goes to 60 - 100 =
    // -40 and 35 - 50 = -15.
    const Case cases[] = {
        {"anchor at position", false, 2.0f, Vec2(50, 25), Vec2(10, 10)},
        {"origin scaled about anchor", false, 2.0f, Vec2(0, 0), Vec2(-90, -40)},
        {"ignored anchor", true, 2.0f, Vec2(50, 25), Vec2(60, 35)},
        {"ignored anchor origin", true, 2.0f, Vec2(0, 0), Vec2(-40, -15)},
        {"ignored anchor unscaled", true, 1.0f, Vec2(0, 0), Vec2(10, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(Vec2(10, 10));
        node->setScale(c.scale);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNearVec(toParent(node, c.local), c.expected);
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceRoundTripAtScalesAndRotations)
{
    struct Case
    {
        float scaleX, scaleY, rotation, skewX;
    };
    const Case cases[] = {
        {1, 1, 0, 0}, {2, 2, 30, 0}, {0.5f, 3, -45, 0}, {1.5f, 1.5f, 90, 0}, {1, 2, 180, 10}, {0.25f, 0.25f, 270, 0},
    };
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, -4), Vec2(-123.5f, 77)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scaleX << "x" << c.scaleY << " rotation " << c.rotation);
        Node* parent = Node::create();
        parent->setPosition(Vec2(100, 50));
        // The parent is turned and scaled as well, so the conversions have to combine two
        // different transforms.
        parent->setRotation(c.rotation / 2);
        parent->setScale(c.scaleY);
        Node* node = Node::create();
        parent->addChild(node);
        node->setContentSize(Size(40, 20));
        // An off-centre anchor, so that mixing up the axes or sides would show.
        node->setAnchorPoint(Vec2(0.25f, 0.75f));
        node->setPosition(Vec2(-7, 13));
        node->setScaleXY(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setSkewX(c.skewX);
        for (const Vec2& p : points)
        {
            // Both orders are checked, with a tolerance above the default since rounding adds up
            // over the two levels and their inverses.
            expectNearVec(node->convertToNodeSpace(node->convertToWorldSpace(p)), p, 2e-3f);
            expectNearVec(node->convertToWorldSpace(node->convertToNodeSpace(p)), p, 2e-3f);
        }
        // The affine forms agree with the matrices.
        const e2d::AffineTransform affine = node->getNodeToWorldAffineTransform();
        const Vec2 viaAffine = e2d::PointApplyAffineTransform(points[1], affine);
        expectNearVec(viaAffine, node->convertToWorldSpace(points[1]), 2e-3f);
        // Takes the same point back, so the two affine forms must also be inverses of each other.
        expectNearVec(e2d::PointApplyAffineTransform(viaAffine, node->getWorldToNodeAffineTransform()), points[1], 2e-3f);
    }
}

TEST_F(NodeTest, RotationTurnsCounterClockwiseAsClockwiseDegrees)
{
    Node* node = Node::create();
    node->setRotation(90);
    // Positive degrees turn clockwise on screen.
    expectNearVec(toParent(node, Vec2(1, 0)), Vec2(0, -1));
    // A plain rotation is the z part of the 3D rotation, in degrees.
    EXPECT_EQ(node->getRotation3D(), Vec3(0, 0, 90));
}

TEST_F(NodeTest, RotationAnglesAndQuaternionStayInStep)
{
    Node* plain = Node::create();
    plain->setRotation(30);
    Node* viaVector = Node::create();
    viaVector->setRotation3D(Vec3(0, 0, 30));
    EXPECT_EQ(plain->getRotation3D(), Vec3(0, 0, 30));
    // Exact equality is meant: both setters have to lead to the same stored rotation and matrix.
    EXPECT_EQ(plain->getNodeToParentTransform(), viaVector->getNodeToParentTransform());

    Node* fromQuat = Node::create();
    fromQuat->setRotationQuat(plain->getRotationQuat());
    // The angle is recomputed from the quaternion, so it comes back with rounding error.
    EXPECT_NEAR(fromQuat->getRotation(), 30.0f, 1e-4f);

    // A quarter turn about Y: the sine lands at 1 and must not become NaN.
    Node* quarter = Node::create();
    quarter->setRotationQuat(e2d::Quaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    EXPECT_FALSE(std::isnan(quarter->getRotation3D().y));
    // The quaternion is (0, sin 45, 0, cos 45), a turn of 90 degrees. Arcsine is very steep near
    // 1, so a tiny rounding error in the sine becomes a visible one in degrees; hence the wide
    // tolerance.
    EXPECT_NEAR(quarter->getRotation3D().y, 90.0f, 0.05f);
}

TEST_F(NodeTest, RotationSkewTurnsOneAxisOnly)
{
    Node* node = Node::create();
    node->setRotationSkewX(30);
    EXPECT_EQ(node->getRotationQuat(), e2d::Quaternion::IDENTITY) << "no shared Z turn";
    const Mat4& m = node->getNodeToParentTransform();
    // The matrix is stored by columns. The x axis in m[0] and m[1] stays (1, 0), while the y axis
    // in m[4] and m[5] becomes (sin 30, cos 30) = (0.5, 0.866).
    EXPECT_NEAR(m.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[4], 0.5f, 1e-6f);
    EXPECT_NEAR(m.m[5], std::cos(30.0f * 0.017453292f), 1e-6f);

    // Equal to the X angle but not the Y angle: nothing happens.
    node->setRotation(30);
    EXPECT_EQ(node->getRotationSkewY(), 0.0f);
}

TEST_F(NodeTest, SetTransformHoldsUntilTheNextPropertyChange)
{
    Node* node = Node::create();
    Mat4 set;
    Mat4::createTranslation(3, 4, 0, &set);
    // Replaces the matrix as a whole, without going through position, scale or rotation.
    node->setNodeToParentTransform(set);
    Mat4 expectedInverse;
    Mat4::createTranslation(-3, -4, 0, &expectedInverse);
    // The inverse must follow from the matrix just set, not from the node's properties.
    EXPECT_EQ(node->getParentToNodeTransform(), expectedInverse);
    node->setPosition(Vec2(1, 1));
    // The new position has the matrix rebuilt from the properties: x translation m[12] is 1, and
    // the 3 set by hand is gone.
    EXPECT_NEAR(node->getNodeToParentTransform().m[12], 1.0f, 1e-6f);
}

TEST_F(NodeTest, NormalizedPositionFollowsTheParentUntilAPositionIsSet)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    parent->addChild(child);
    child->setNormalizedPosition(Vec2(0.5f, 0.25f));
    // The fraction turns into a position during the parent's visit: 0.5 x 200 = 100 and 0.25 x 100
    // = 25.
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(100, 25));

    parent->setContentSize(Size(400, 100));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The new width gives 0.5 x 400 = 200; the unchanged height still gives 25.
    EXPECT_EQ(child->getPosition(), Vec2(200, 25));

    // An explicit position ends the following; otherwise the 10 x 10 parent would move the child
    // to (5, 2.5).
    child->setPosition(Vec2(1, 2));
    parent->setContentSize(Size(10, 10));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(1, 2));

    // A root has no parent to be a fraction of; it stays put instead of failing.
    Node* root = Node::create();
    root->setNormalizedPosition(Vec2(0.5f, 0.5f));
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
}

TEST_F(NodeTest, MovedParentRecomputesChildModelView)
{
    Node* parent = Node::create();
    NodeProbe* child = NodeProbe::make(log_, "child");
    parent->addChild(child);
    child->setPosition(Vec2(1, 0));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // Element m[12] holds the x translation, here the child's own offset of 1.
    EXPECT_NEAR(child->drawnWith.m[12], 1.0f, 1e-6f);

    parent->setPosition(Vec2(10, 0));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // The child itself did not change; the parent's move alone must refresh its matrix, to 10 + 1
    // = 11.
    EXPECT_NEAR(child->drawnWith.m[12], 11.0f, 1e-6f);

    // An unchanged tree visited under a new parent transform keeps the old matrices (flags 0).
    Mat4 shifted;
    Mat4::createTranslation(100, 0, 0, &shifted);
    // The flags tell the node whether the parent transform changed, and the matrix itself is not
    // compared. A caller that passes a new transform has to set the dirty flag.
    parent->visit(nullptr, shifted, 0);
    EXPECT_NEAR(child->drawnWith.m[12], 11.0f, 1e-6f);
    parent->visit(nullptr, shifted, e2d::FLAGS_TRANSFORM_DIRTY);
    // With the flag set, the full chain is used: 100 + 10 + 1 = 111.
    EXPECT_NEAR(child->drawnWith.m[12], 111.0f, 1e-6f);
}

TEST_F(NodeTest, BoundingBoxCoversTheMappedContent)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(10, 10));
    node->setScale(2);
    const e2d::Rect box = node->getBoundingBox();
    // The box is in the parent's space: the scaled left edge is 10 + 2 x (0 - 50) = -90, the
    // bottom is 10 + 2 x (0 - 25) = -40, and the size doubles to 200 x 100.
    EXPECT_NEAR(box.origin.x, -90, 1e-3f);
    EXPECT_NEAR(box.origin.y, -40, 1e-3f);
    EXPECT_NEAR(box.size.width, 200, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

// --- Colour and opacity ------------------------------------------------------------------------

TEST_F(NodeTest, CascadedOpacityAndColourMultiplyAndTruncate)
{
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Set before there are children, so adding them has to apply the parent's factor.
    parent->setOpacity(128);
    parent->setColor(Color3B(128, 128, 128));

    Node* full = Node::create();
    Node* partial = Node::create();
    partial->setOpacity(100);
    partial->setColor(Color3B(255, 128, 0));
    parent->addChild(full);
    parent->addChild(partial);

    EXPECT_EQ(full->getDisplayedOpacity(), 128);
    EXPECT_EQ(partial->getDisplayedOpacity(), 50) << "100 x 128 / 255 = 50.2, truncated";
    // Channel by channel: 255 x 128 / 255 = 128, then 128 x 128 / 255 = 64.25, truncated to 64,
    // and 0 stays 0.
    EXPECT_EQ(partial->getDisplayedColor(), Color3B(128, 64, 0));

    partial->setOpacity(200);
    // 200 x 128 / 255 = 100.4, truncated to 100.
    EXPECT_EQ(partial->getDisplayedOpacity(), 100) << "the parent's factor stays";

    parent->setOpacity(0);
    EXPECT_EQ(full->getDisplayedOpacity(), 0);
    EXPECT_EQ(partial->getDisplayedOpacity(), 0);
}

TEST_F(NodeTest, CascadeReachesGrandchildrenOnlyThroughCascadingNodes)
{
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(102);
    // The middle node was added at full opacity, so it shows the root's 102 unchanged.
    EXPECT_EQ(middle->getDisplayedOpacity(), 102);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "the middle node does not cascade";

    middle->setCascadeOpacityEnabled(true);
    // Turning the cascade on passes down the displayed 102, which includes the root's share,
    // although the middle node's own opacity is 255.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 102);
}

TEST_F(NodeTest, TurningCascadeOffRestoresChildrenOwnValues)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    child->setOpacity(200);
    child->setColor(Color3B(200, 100, 50));
    parent->addChild(child);

    parent->setOpacity(128);
    parent->setColor(Color3B(128, 0, 255));
    // The parent's values were changed with its cascade off, so the child still shows its own.
    EXPECT_EQ(child->getDisplayedOpacity(), 200) << "a parent that does not cascade changes nothing";
    EXPECT_EQ(child->getDisplayedColor(), Color3B(200, 100, 50));

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Enabling applies the earlier values at once: 200 x 128 / 255 = 100 after truncation. For the
    // colour, red is 100 likewise, green 100 x 0 = 0, and blue 50 x 255 / 255 = 50.
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 0, 50));

    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    // A node keeps its own value apart from the displayed one, so the exact 200 returns and not a
    // figure worked back from the truncated 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(200, 100, 50));
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 0, 255)) << "its own displayed colour is kept";
}

} // namespace
