/*
 * Tests actions that act at one moment, and above all what happens when they remove nodes, stop
 * actions or start new ones while the manager is in the middle of a pass. The fixture builds a
 * small running tree whose nodes write their destruction to the same trace as the probes' calls.
 * Tests run actions on these nodes, clear the pool where ownership matters, step the manager, and
 * read from the trace whether a node died before or after the bar that ends the step.
 */
#include "scene/ActionInstants.h"

#include "ActionProbes.h"
#include "core/AutoreleasePool.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/ActionManager.h"
#include "scene/Node.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using e2d::FiniteTimeAction;
using e2d::Node;
using e2d::Vec2;
using e2d::test::ProbeInterval;
using e2d::test::Trace;

// A node that notes its destruction in the trace.
class DyingNode : public Node
{
public:
    static DyingNode* create(Trace* trace, std::string name)
    {
        auto* node = new (std::nothrow) DyingNode();
        (void)node->init();
        // Set before the node is handed out, because the destructor writes through this pointer.
        // The trace has to outlive the node.
        node->trace_ = trace;
        node->setName(name);
        node->autorelease();
        return node;
    }
    ~DyingNode() override { trace_->push_back(getName() + ".dead"); }

private:
    Trace* trace_ = nullptr;
};

// Three nodes: a running root holding `a` and `b`, all on the fixture's own action manager.
// After set-up the parent is the only owner of `a` and `b`.
class ActionInstantsTest : public testing::Test
{
protected:
    ActionInstantsTest()
    {
        // The pool holds the only reference to the root until here; without this one, clearing the
        // pool below would destroy it.
        root_->retain();
        // Set before any runAction, so that the nodes' actions go to the manager that the tests
        // step.
        root_->setActionManager(manager_);
        for (Node* child : {a_, b_})
        {
            child->setActionManager(manager_);
            root_->addChild(child);
        }
        // No scene enters the root here, so it is done by hand; the actions of nodes outside a
        // running tree are paused.
        root_->onEnter();
        root_->onEnterTransitionDidFinish();
        pool_.clear();
    }

    ~ActionInstantsTest() override
    {
        // Nodes retain the manager and its entries retain the nodes: stop what still runs.
        root_->cleanup();
        // Releasing the root destroys the remaining children, which write to the trace, so this
        // must happen in the body, while the members still exist.
        root_->onExit();
        root_->release();
        manager_->release();
    }

    void step(float dt)
    {
        manager_->update(dt);
        trace_.push_back("|");
    }

    // Before the pool: objects it frees still write to it.
    Trace trace_;
    e2d::AutoreleasePool pool_{"ActionInstantsTest"};
    e2d::ActionManager* manager_ = new e2d::ActionManager();
    // The nodes are created into the pool and keep the trace's address, so both have to be
    // declared above them.
    Node* root_ = Node::create();
    Node* a_ = DyingNode::create(&trace_, "a");
    Node* b_ = DyingNode::create(&trace_, "b");
};

TEST_F(ActionInstantsTest, RemoveSelfAfterAMoveEndsEverythingOfTheNode)
{
    a_->runAction(
        e2d::Sequence::create(e2d::MoveTo::create(0.3f, Vec2(30, 0)), e2d::RemoveSelf::create(true), nullptr));
    a_->runAction(ProbeInterval::create(5, &trace_, "P")); // stepped after the sequence
    pool_.clear();
    step(0.1f);
    // The first step only reported time 0, so 0.2 s of 0.3 s have passed and x is 30 * 2 / 3 = 20.
    // The next 0.1 s ends the move and removes the node in the same step.
    step(0.2f);
    EXPECT_NEAR(a_->getPositionX(), 20.0f, 1e-4f);
    trace_.clear();

    step(0.1f);
    // The node dies once the pass lets go of it; the probe never got its step.
    EXPECT_EQ(trace_, (Trace{"a.dead", "|"}));
    EXPECT_EQ(root_->getChildrenCount(), 1);
    // One more pass, to show that the manager can go on after the node's entry has gone.
    step(0.1f);
}

TEST_F(ActionInstantsTest, StopAllFromInsideACompositeStopsEverything)
{
    struct Case
    {
        const char* name;
        std::function<FiniteTimeAction*(Node*, int*)> make;
        // The number of the step in which the callback fires, counting the first one at time 0.
        // The spawn fires at once, a delay of 0.25 s in step 2, and the eased move of 0.5 s in
        // step 3.
        int stepsToCallback;
    };
    auto stopAll = [](Node* node, int* calls) {
        return e2d::CallFunc::create([node, calls] {
            ++*calls;
            node->stopAllActions();
        });
    };
    const Case kCases[] = {
        {"spawn",
         [&](Node* n, int* calls) {
             return e2d::Spawn::create(stopAll(n, calls), e2d::MoveBy::create(1, Vec2(10, 0)), nullptr);
         },
         1},
        {"repeat forever",
         [&](Node* n, int* calls) {
             return e2d::RepeatForever::create(
                 e2d::Sequence::create(e2d::DelayTime::create(0.25f), stopAll(n, calls), nullptr));
         },
         2},
        {"ease",
         [&](Node* n, int* calls) {
             return e2d::EaseSineOut::create(
                 e2d::Sequence::create(e2d::MoveBy::create(0.5f, Vec2(10, 0)), stopAll(n, calls), nullptr));
         },
         3},
        {"repeat",
         [&](Node* n, int* calls) {
             return e2d::Repeat::create(
                 e2d::Sequence::create(e2d::DelayTime::create(0.25f), stopAll(n, calls), nullptr), 5);
         },
         2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        int calls = 0;
        ProbeInterval* other = ProbeInterval::create(10, &trace_, "other");
        a_->runAction(c.make(a_, &calls));
        a_->runAction(other);
        for (int i = 0; i < c.stepsToCallback + 3; ++i)
            step(0.25f);
        EXPECT_EQ(calls, 1);
        // The probe is stepped after the composite, so it misses the step in which the callback
        // stops everything: two updates for the ease, none for the spawn. The pool still holds the
        // probe, which is why it can be read after the stop.
        EXPECT_EQ(other->updates.size(), static_cast<size_t>(c.stepsToCallback - 1));
        EXPECT_EQ(manager_->getActionByTag(e2d::Action::kInvalidTag, a_), nullptr);
        pool_.clear();
    }
}

TEST_F(ActionInstantsTest, CallbackRemovesItsNodeFromTheParentHoldingTheOnlyReference)
{
    struct Case
    {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        bool cleanup;
    };
    const Case kCases[] = {
        {"CallFuncN with cleanup",
         [] { return e2d::CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); }); }, true},
        {"RemoveSelf with cleanup", [] { return e2d::RemoveSelf::create(true); }, true},
        {"RemoveSelf without cleanup", [] { return e2d::RemoveSelf::create(false); }, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        trace_.clear();
        Node* node = DyingNode::create(&trace_, "n");
        node->setActionManager(manager_);
        root_->addChild(node);
        node->runAction(e2d::Sequence::create(ProbeInterval::create(0.1f, &trace_, "P"), c.make(), nullptr));
        if (!c.cleanup)
            node->runAction(ProbeInterval::create(0.4f, &trace_, "Q")); // goes on, detached
        // From here only the parent and the manager's entry keep the node, so removing it with
        // clean-up destroys it within the step.
        pool_.clear();
        for (int i = 0; i < 4; ++i)
            step(0.1f);
        // Without clean-up the node leaves the running tree, which pauses its actions; its entry
        // keeps it until the manager goes.
        const Trace expected =
            c.cleanup ? Trace{"P.start", "P.update(0)", "|", "P.update(1)", "P.stop", "n.dead", "|", "|", "|"}
                      : Trace{"Q.start", "P.start",        "P.update(0)", "Q.update(0)", "|", "P.update(1)",
                              "P.stop",  "Q.update(0.25)", "|",           "|",           "|"};
        // Q starts inside runAction, but P only when its sequence is first stepped, so Q.start
        // comes first. Q still gets 0.1 / 0.4 = 0.25 in the pass that detaches the node, and
        // nothing after that.
        EXPECT_EQ(trace_, expected);
        if (!c.cleanup)
        {
            EXPECT_EQ(node->getParent(), nullptr);
            // Gives up the entry that keeps the node alive, so the parent is read before this and
            // the node must not be used after it.
            node->stopAllActions();
        }
    }
}

TEST_F(ActionInstantsTest, CallbackMayDropTheLastOutsideReferenceAndStopItsOwnAction)
{
    Node* node = DyingNode::create(&trace_, "n");
    node->setActionManager(manager_);
    node->retain(); // the only outside reference, held by the game
    e2d::Action* sequence = e2d::Sequence::create(
        e2d::CallFunc::create([node] {
            // Stops the sequence that is running this very callback and then drops the game's
            // reference. The second callback must still run and get a living node.
            node->stopAllActions();
            node->release();
        }),
        e2d::CallFuncN::create([this](Node* n) { trace_.push_back("second callback on " + n->getName()); }), nullptr);
    // Added through the manager itself, since the node is in no running tree.
    manager_->addAction(sequence, node, false);
    pool_.clear();
    step(0.1f);
    // The sequence finishes its step on the node, which dies only after the pass.
    EXPECT_EQ(trace_, (Trace{"second callback on n", "n.dead", "|"}));
}

TEST_F(ActionInstantsTest, RunActionInACallbackStartsInTheSamePass)
{
    ProbeInterval* started = ProbeInterval::create(1, &trace_, "new");
    // The callback fires in the second step. The new action joins the list during that pass and
    // still gets its time 0 in it, so the third step already moves it on by 0.1. The pool keeps it
    // alive until then.
    a_->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.1f),
                                        e2d::CallFunc::create([this, started] { a_->runAction(started); }), nullptr));
    step(0.1f);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(trace_, (Trace{"|", "new.start", "new.update(0)", "|", "new.update(0.1)", "|"}));
}

TEST_F(ActionInstantsTest, PlaceLoopFlickersEveryQuarterSecond)
{
    a_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::DelayTime::create(0.25f), e2d::Place::create(Vec2(0, 36)),
                              e2d::DelayTime::create(0.25f), e2d::Place::create(Vec2(0, 32)), nullptr)));
    std::vector<float> ys;
    for (int i = 0; i < 7; ++i)
    {
        // The loop lasts 0.5 s, two steps. The first step is at time 0 and leaves y at 0; then
        // each step ends one delay and runs the Place behind it, so 36 and 32 alternate.
        step(0.25f);
        ys.push_back(a_->getPositionY());
    }
    EXPECT_EQ(ys, (std::vector<float>{0, 36, 32, 36, 32, 36, 32}));
}

TEST_F(ActionInstantsTest, InstantsActOnceWhateverTheTimeAndReverse)
{
    struct Case
    {
        const char* name;
        FiniteTimeAction* action;
        const std::type_info& reversedType;
        std::function<void(Node*)> check;
    };
    const Case kCases[] = {
        {"Show", e2d::Show::create(), typeid(e2d::Hide), [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"Hide", e2d::Hide::create(), typeid(e2d::Show), [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Place", e2d::Place::create(Vec2(3, 4)), typeid(e2d::Place),
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(3, 4)); }},
        {"empty CallFunc", e2d::CallFunc::create(nullptr), typeid(e2d::CallFunc),
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); }},
        {"empty CallFuncN", e2d::CallFuncN::create(nullptr), typeid(e2d::CallFuncN),
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (FiniteTimeAction* action : {c.action, c.action->clone()})
        {
            Node* node = Node::create();
            // Only the node for Show starts hidden; the others start visible, which gives Hide
            // something to change too.
            node->setVisible(c.reversedType != typeid(e2d::Hide)); // so Show has work to do
            action->startWithTarget(node);
            // The effect must not depend on the time passed: an instant that waited for 1 would be
            // skipped when it closes a sequence of instants.
            action->update(0.0f); // a sequence may pass 0
            c.check(node);
        }
        // Show and Hide turn into each other; the other instants come back as their own type.
        FiniteTimeAction* reversed = c.action->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), c.reversedType);
    }
}

} // namespace
