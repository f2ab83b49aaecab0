/*
 * Checks how ActionManager steps, ends, pauses and removes actions, above all when an action's own
 * callback changes the manager's lists in the middle of a pass. ProbeAction writes its updates,
 * stops and destruction to a shared log, and its callbacks do the meddling. ProbeNode reports its
 * own destruction. Many tests create objects inside an inner pool that drains before the update,
 * which leaves the manager, or a parent node, as the holder. The order of the log entries then
 * shows exactly when something was let go.
 */
#include "scene/ActionManager.h"

#include "core/AutoreleasePool.h"
#include "scene/ActionInstant.h"
#include "scene/ActionInterval.h"
#include "scene/ExtraAction.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using e2d::ActionManager;
using e2d::Node;

// A minimal interval action that records what the manager does to it.
class ProbeAction : public e2d::ActionInterval
{
public:
    using Log = std::vector<std::string>;

    // The log is optional, and the name prefixes the entries, as in "a.update". The log must
    // outlive the action, because the destructor writes to it as well.
    static ProbeAction* create(float duration, Log* log = nullptr, std::string name = "")
    {
        auto* action = new (std::nothrow) ProbeAction();
        (void)action->initWithDuration(duration);
        action->log_ = log;
        action->name_ = std::move(name);
        action->autorelease();
        return action;
    }

    // Marks the moment the last reference goes, which lets a test tell removal from the list apart
    // from destruction.
    ~ProbeAction() override { record("dead"); }

    void update(float time) override
    {
        // Recorded before the callback runs, so the callback already finds the current time in
        // updates, and whatever it causes is logged after this update.
        updates.push_back(time);
        record("update");
        if (onUpdate)
            onUpdate(time);
    }

    // The callback runs before the base stop, which clears the target, so getTarget() still gives
    // the node inside onStop.
    void stop() override
    {
        ++stops;
        record("stop");
        if (onStop)
            onStop();
        ActionInterval::stop();
    }

    std::vector<float> updates;
    int stops = 0;
    // Optional hooks that run inside update and stop, while the manager is in the middle of its
    // pass. They hold plain pointers to actions and nodes, so they keep nothing alive.
    std::function<void(float)> onUpdate;
    std::function<void()> onStop;

private:
    void record(const char* what)
    {
        if (log_)
            log_->push_back(name_ + "." + what);
    }

    Log* log_ = nullptr;
    std::string name_;
};

// A node that notes its destruction.
class ProbeNode : public Node
{
public:
    // The flag must outlive the node, since the destructor writes through the pointer.
    static ProbeNode* create(bool* destroyed)
    {
        auto* node = new (std::nothrow) ProbeNode();
        (void)node->init();
        node->destroyed_ = destroyed;
        node->autorelease();
        return node;
    }
    ~ProbeNode() override
    {
        if (destroyed_)
            *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

class ActionManagerTest : public testing::Test
{
protected:
    // Before the pool: actions that the pool frees still write to it.
    ProbeAction::Log log;
    // The destructor body releases the manager while the pool and the log both still exist.
    e2d::AutoreleasePool pool_{"ActionManagerTest"};
    ActionManager* manager_ = new ActionManager();

    ~ActionManagerTest() override { manager_->release(); }
};

// An action ends once its summed time reaches its duration, with the first step counted as 0. The
// steps run past the end on purpose, to show that a finished action gets no further update.
TEST_F(ActionManagerTest, IntervalTimeDropsFirstStepAndEndsWhenSummedTimeReachesDuration)
{
    struct Case
    {
        const char* name;
        float duration;
        float dt;
        int steps;
        // The times passed to update, as a share of the duration and not in seconds. For a
        // duration of 1 and a dt of 5 the first step gives 0 and the second is capped at 1.
        std::vector<float> updates;
        // What getDuration() returns after creation. A zero duration is replaced by a tiny
        // positive one, so the action still gets 0 and then 1. A negative one is kept, and the
        // action is over after its first step, because 0 is already past -2.
        float storedDuration;
    };
    const Case kCases[] = {
        {"one second in quarters", 1.0f, 0.25f, 6, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 1.0f},
        {"zero duration", 0.0f, 0.5f, 3, {0.0f, 1.0f}, 1.1920929e-7f},
        {"negative duration", -2.0f, 0.5f, 3, {0.0f}, -2.0f},
        {"long frame overshoots", 1.0f, 5.0f, 3, {0.0f, 1.0f}, 1.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        ProbeAction* action = ProbeAction::create(c.duration);
        // Taken before the add, to compare with the count after the action has finished.
        const uint32_t count = action->getReferenceCount();
        EXPECT_EQ(action->getDuration(), c.storedDuration);

        manager_->addAction(action, node, false);
        for (int i = 0; i < c.steps; ++i)
            manager_->update(c.dt);

        EXPECT_EQ(action->updates, c.updates);
        EXPECT_EQ(action->stops, 1);
        // Stopping clears the target but leaves the original target in place.
        EXPECT_EQ(action->getTarget(), nullptr);
        EXPECT_EQ(action->getOriginalTarget(), node);
        EXPECT_EQ(action->getReferenceCount(), count); // no longer held by the manager
    }
}

TEST_F(ActionManagerTest, RestartBeginsAgainFromTheStart)
{
    Node* node = Node::create();
    ProbeAction* action = ProbeAction::create(1.0f);
    action->startWithTarget(node);
    action->step(0.0f);
    action->step(0.5f);
    // Starting again resets both the summed time and the first-step rule, so the step of 0.3 below
    // reports 0 and not 0.3 or 0.8.
    action->startWithTarget(node);
    action->step(0.3f);
    EXPECT_EQ(action->updates, (std::vector<float>{0.0f, 0.5f, 0.0f}));
}

TEST_F(ActionManagerTest, BaseActionsKeepTheirTimeRules)
{
    struct Instant : e2d::ActionInstant
    {
        std::vector<float> updates;
        void update(float time) override { updates.push_back(time); }
    };
    auto* instant = new Instant();
    // An instant action ignores the dt and goes straight to time 1, and it is done at once.
    instant->step(0.7f);
    EXPECT_EQ(instant->updates, std::vector<float>{1.0f});
    EXPECT_TRUE(instant->isDone());
    EXPECT_EQ(instant->getDuration(), 0.0f);
    instant->setTag(7);
    EXPECT_EQ(instant->getDescription(), "<Action | Tag = 7");
    // Created with plain new and never given to a pool, so the test itself gives up the one
    // reference.
    instant->release();

    e2d::ExtraAction* extra = e2d::ExtraAction::create();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->isDone());
    EXPECT_NE(extra->clone(), nullptr);
    EXPECT_NE(extra->reverse(), nullptr);
}

TEST_F(ActionManagerTest, RetainsTargetWhileItHasActionsAndEachActionInTheList)
{
    Node* node = Node::create();
    const uint32_t nodeCount = node->getReferenceCount();
    ProbeAction* action = ProbeAction::create(1.0f);
    const uint32_t actionCount = action->getReferenceCount();

    manager_->addAction(action, node, false);
    // The node is retained once for its entry, and the action once for its place in that entry's
    // list.
    EXPECT_EQ(node->getReferenceCount(), nodeCount + 1);
    EXPECT_EQ(action->getReferenceCount(), actionCount + 1);

    // Outside a pass an emptied entry goes at once, and its hold on the node with it.
    manager_->removeAllActionsFromTarget(node);
    EXPECT_EQ(node->getReferenceCount(), nodeCount);
    EXPECT_EQ(action->getReferenceCount(), actionCount);
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesEveryActionAndTarget)
{
    bool nodeDestroyed = false;
    {
        // When this pool drains, the manager is left as the sole holder of both the action and the
        // node.
        e2d::AutoreleasePool inner("inner");
        manager_->addAction(ProbeAction::create(1.0f, &log, "a"), ProbeNode::create(&nodeDestroyed), false);
    }
    EXPECT_FALSE(nodeDestroyed);
    manager_->release();
    // The fixture's destructor releases manager_, so it needs a live manager again.
    manager_ = new ActionManager();
    EXPECT_TRUE(nodeDestroyed);
    EXPECT_EQ(log, (ProbeAction::Log{"a.dead"})); // removed, never stopped
}

TEST_F(ActionManagerTest, TargetsAreSteppedInTheOrderTheirFirstActionArrived)
{
    Node* a = Node::create();
    Node* b = Node::create();
    manager_->addAction(ProbeAction::create(0.5f, &log, "a"), a, false);
    manager_->addAction(ProbeAction::create(1.0f, &log, "b"), b, false);
    manager_->update(0.0f);
    // Here a reaches its duration of 0.5 and is stopped before b is stepped, which gives
    // "a.update", "a.stop", "b.update" in the log.
    manager_->update(0.5f); // a ends here, b does not
    // a's entry is gone; a new one goes after b's.
    manager_->addAction(ProbeAction::create(1.0f, &log, "a2"), a, false);
    manager_->update(0.0f);
    EXPECT_EQ(log,
              (ProbeAction::Log{"a.update", "b.update", "a.update", "a.stop", "b.update", "b.update", "a2.update"}));
}

// A pass reads its lists as it goes. An action added to the current node, or to a node with no
// entry yet, lands further on and is stepped in the same pass. One added to a node already visited
// waits for the next pass.
TEST_F(ActionManagerTest, ActionsAddedDuringUpdateFollowThePassRules)
{
    Node* visited = Node::create();
    Node* current = Node::create();
    Node* fresh = Node::create();
    manager_->addAction(ProbeAction::create(5.0f, &log, "visited"), visited, false);
    ProbeAction* adder = ProbeAction::create(5.0f, &log, "adder");
    manager_->addAction(adder, current, false);
    adder->onUpdate = [&](float) {
        // The current time is already in updates, so the size is 1 in the first call and 2 or more
        // later. The three actions are therefore added just once.
        if (!adder->updates.empty() && adder->updates.size() > 1)
            return;
        manager_->addAction(ProbeAction::create(5.0f, &log, "same"), current, false);
        manager_->addAction(ProbeAction::create(5.0f, &log, "fresh"), fresh, false);
        manager_->addAction(ProbeAction::create(5.0f, &log, "late"), visited, false);
    };
    manager_->update(0.1f);
    EXPECT_EQ(log, (ProbeAction::Log{"visited.update", "adder.update", "same.update", "fresh.update"}));
    log.clear();
    // Now "late" runs right after "visited", in the place of its node's entry and not at the end.
    manager_->update(0.1f);
    EXPECT_EQ(log, (ProbeAction::Log{"visited.update", "late.update", "adder.update", "same.update", "fresh.update"}));
}

// The pattern the game uses everywhere: a callback inside an action stops its own node's
// actions, or takes its node out of the tree for good.
TEST_F(ActionManagerTest, ActionThatStopsItsOwnNodeSurvivesUntilItsStepReturns)
{
    bool nodeDestroyed = false;
    Node* parent = Node::create();
    {
        e2d::AutoreleasePool inner("inner");
        ProbeNode* node = ProbeNode::create(&nodeDestroyed);
        parent->addChild(node);
        ProbeAction* self = ProbeAction::create(1.0f, &log, "self");
        manager_->addAction(self, node, false);
        manager_->addAction(ProbeAction::create(1.0f, &log, "other"), node, false);
        // The node and the action are captured by value because these variables are gone when the
        // update below calls this. The log and the manager belong to the fixture and can be
        // reached through it.
        self->onUpdate = [&, node, self](float) {
            // "other" is released right here, so "other.dead" comes before "self.alive". The
            // running action leaves the list too, but its release waits until its step has
            // returned.
            manager_->removeAllActionsFromTarget(node);
            node->removeFromParentAndCleanup(true);
            // Still alive: the manager holds both until the step returns.
            log.push_back(self->getTarget() == node ? "self.alive" : "self.wrong");
        };
    }
    // The inner pool has drained, so the node now lives through its parent and the manager.
    EXPECT_FALSE(nodeDestroyed);
    manager_->update(0.1f);
    EXPECT_TRUE(nodeDestroyed);
    EXPECT_EQ(log, (ProbeAction::Log{"self.update", "other.dead", "self.alive", "self.dead"}));
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

TEST_F(ActionManagerTest, NodesTakingThemselvesAndASiblingOutOfTheTreeMidStep)
{
    bool selfDestroyed = false;
    bool siblingDestroyed = false;
    Node* scene = Node::create();
    scene->onEnter();
    {
        e2d::AutoreleasePool inner("inner");
        ProbeNode* self = ProbeNode::create(&selfDestroyed);
        ProbeNode* sibling = ProbeNode::create(&siblingDestroyed);
        for (Node* node : {static_cast<Node*>(self), static_cast<Node*>(sibling)})
        {
            // Set before runAction, which hands the action to the node's own manager. This way the
            // update below steps both nodes.
            node->setActionManager(manager_);
            scene->addChild(node);
        }
        ProbeAction* closing = ProbeAction::create(1.0f, &log, "closing");
        closing->onUpdate = [self, sibling](float) {
            // The sibling comes later in the pass and goes first. Its entry is gone before the
            // pass gets there, so the log has "sibling.dead" but no "sibling.update".
            sibling->removeFromParentAndCleanup(true);
            self->removeFromParentAndCleanup(true);
        };
        self->runAction(closing);
        self->runAction(ProbeAction::create(1.0f, &log, "selfOther"));
        sibling->runAction(ProbeAction::create(1.0f, &log, "sibling"));
    }
    manager_->update(0.1f);
    EXPECT_TRUE(selfDestroyed);
    EXPECT_TRUE(siblingDestroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // "closing.dead" comes last because that action is the one being stepped, and it is held until
    // its callback returns.
    EXPECT_EQ(log, (ProbeAction::Log{"closing.update", "sibling.dead", "selfOther.dead", "closing.dead"}));
}

// The callback empties its node's entry and fills it again within one step. Dropping the entry at
// the end of its turn because it was once empty would lose the new action.
TEST_F(ActionManagerTest, EntryEmptiedDuringItsPassIsKeptWhenItGotNewActions)
{
    Node* node = Node::create();
    const uint32_t nodeCount = node->getReferenceCount();
    ProbeAction* first = ProbeAction::create(1.0f, &log, "first");
    manager_->addAction(first, node, false);
    first->onUpdate = [&](float) {
        manager_->removeAllActionsFromTarget(node);
        manager_->addAction(ProbeAction::create(1.0f, &log, "next"), node, false);
    };
    manager_->update(0.1f);
    // One hold more than at the start: the entry was neither dropped nor retained a second time.
    EXPECT_EQ(node->getReferenceCount(), nodeCount + 1);
    log.clear();
    manager_->update(0.1f);
    EXPECT_EQ(log, (ProbeAction::Log{"next.update"}));
}

TEST_F(ActionManagerTest, ActionRemovingItselfIsNeitherStoppedNorSteppedAgain)
{
    Node* node = Node::create();
    {
        e2d::AutoreleasePool inner("inner");
        ProbeAction* self = ProbeAction::create(0.0f, &log, "self"); // would be done at its second step
        // Both actions share one node, so removing the first shifts the second one place down in
        // the list the manager is walking.
        manager_->addAction(self, node, false);
        manager_->addAction(ProbeAction::create(1.0f, &log, "next"), node, false);
        self->onUpdate = [this, self](float) { manager_->removeAction(self); };
    }
    manager_->update(0.1f);
    manager_->update(0.1f);
    // "self" dies right after its step without a stop. "next" is stepped in both passes, so the
    // shift did not skip it in the first.
    EXPECT_EQ(log, (ProbeAction::Log{"self.update", "self.dead", "next.update", "next.update"}));
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotSkipTheNextOne)
{
    Node* node = Node::create();
    {
        e2d::AutoreleasePool inner("inner");
        ProbeAction* earlier = ProbeAction::create(5.0f, &log, "earlier");
        ProbeAction* remover = ProbeAction::create(5.0f, &log, "remover");
        manager_->addAction(earlier, node, false);
        manager_->addAction(remover, node, false);
        manager_->addAction(ProbeAction::create(5.0f, &log, "after"), node, false);
        // The remover is at index 1 when it removes index 0, which moves "after" from index 2 to
        // 1. Unless the manager's position moves back as well, its next step would look at index 2
        // and miss "after".
        remover->onUpdate = [this, earlier](float) { manager_->removeAction(earlier); };
    }
    manager_->update(0.1f);
    EXPECT_EQ(log, (ProbeAction::Log{"earlier.update", "remover.update", "earlier.dead", "after.update"}));
}

TEST_F(ActionManagerTest, StepThatEmptiesTheNextTargetSkipsIt)
{
    bool nextDestroyed = false;
    Node* node = Node::create();
    ProbeAction* killer = ProbeAction::create(5.0f, &log, "killer");
    manager_->addAction(killer, node, false);
    {
        e2d::AutoreleasePool inner("inner");
        ProbeNode* next = ProbeNode::create(&nextDestroyed);
        manager_->addAction(ProbeAction::create(5.0f, &log, "next"), next, false);
        // Removes the entry the pass would visit next. The manager must find its way from the
        // current entry to "last" without touching the one just freed. The node is captured by
        // value, as its variable ends with this block.
        killer->onUpdate = [&, next](float) { manager_->removeAllActionsFromTarget(next); };
    }
    manager_->addAction(ProbeAction::create(5.0f, &log, "last"), Node::create(), false);
    manager_->update(0.1f);
    EXPECT_TRUE(nextDestroyed);
    EXPECT_EQ(log, (ProbeAction::Log{"killer.update", "next.dead", "last.update"}));
}

TEST_F(ActionManagerTest, LastTargetOfThePassDroppedByItsOwnStop)
{
    // The finishing action's stop removes it again; the entry must go exactly once.
    Node* node = Node::create();
    const uint32_t nodeCount = node->getReferenceCount();
    {
        e2d::AutoreleasePool inner("inner");
        ProbeAction* action = ProbeAction::create(0.5f, &log, "a");
        manager_->addAction(action, node, false);
        // Runs inside stop, when the manager is itself about to remove the finished action. The
        // removal happens twice, but the release must happen once.
        action->onStop = [this, action] { manager_->removeAction(action); };
    }
    manager_->update(0.0f);
    // A dt of 1 overshoots the duration of 0.5, so this update ends the action and calls its stop.
    manager_->update(1.0f);
    EXPECT_EQ(log, (ProbeAction::Log{"a.update", "a.update", "a.stop", "a.dead"}));
    // A second release of the entry would push the node's count below its starting value.
    EXPECT_EQ(node->getReferenceCount(), nodeCount);
}

TEST_F(ActionManagerTest, PauseAppliesOnlyToExistingEntries)
{
    Node* node = Node::create();
    manager_->pauseTarget(node); // no entry: forgotten
    ProbeAction* action = ProbeAction::create(1.0f);
    manager_->addAction(action, node, false);
    manager_->update(0.1f);
    // The action was stepped, so the pause requested before it was added left no trace.
    EXPECT_EQ(action->updates.size(), 1u);

    manager_->pauseTarget(node);
    manager_->update(0.1f);
    EXPECT_EQ(action->updates.size(), 1u);
    manager_->resumeTarget(node);
    // A single further update shows that the action carries on after the resume instead of being
    // started anew by the manager.
    manager_->update(0.1f);
    EXPECT_EQ(action->updates.size(), 2u);

    // The paused flag of an add counts only for a new entry.
    Node* other = Node::create();
    ProbeAction* paused = ProbeAction::create(1.0f);
    manager_->addAction(paused, other, true);
    // The entry already exists and is paused, so passing false here does not wake it, and the
    // first action gets no update either.
    manager_->addAction(ProbeAction::create(1.0f), other, false);
    manager_->update(0.1f);
    EXPECT_TRUE(paused->updates.empty());
}

TEST_F(ActionManagerTest, TagLookupsFindTheFirstActionAdded)
{
    Node* node = Node::create();
    ProbeAction* first = ProbeAction::create(1.0f);
    ProbeAction* second = ProbeAction::create(1.0f);
    first->setTag(3);
    second->setTag(3);
    manager_->addAction(first, node, false);
    manager_->addAction(second, node, false);

    EXPECT_EQ(manager_->getActionByTag(3, node), first);
    // Removes one action per call, the earliest with that tag, which is why the second can still
    // be found afterwards.
    manager_->removeActionByTag(3, node);
    EXPECT_EQ(manager_->getActionByTag(3, node), second);
    EXPECT_EQ(manager_->getActionByTag(4, node), nullptr);
    EXPECT_EQ(manager_->getActionByTag(3, nullptr), nullptr);
}

TEST_F(ActionManagerTest, RemovalDoesNotStopTheAction)
{
    Node* node = Node::create();
    ProbeAction* action = ProbeAction::create(1.0f);
    manager_->addAction(action, node, false);
    manager_->removeAction(action);
    // The pool still holds the action here, so the pointer stays valid although the manager has
    // let go of it.
    manager_->removeAction(action); // in no list now
    manager_->removeAction(nullptr);
    EXPECT_EQ(action->stops, 0);
    // Clearing the target is the work of stop, which removal does not call.
    EXPECT_EQ(action->getTarget(), node); // as the action last set it
}

TEST_F(ActionManagerTest, BadAddsAreRefused)
{
    Node* node = Node::create();
    Node* other = Node::create();
    ProbeAction* action = ProbeAction::create(1.0f);
    manager_->addAction(action, node, false);
    // Includes the manager's own reference, so a refused add that still retained the action would
    // show up as a higher count.
    const uint32_t count = action->getReferenceCount();

    struct Case
    {
        const char* name;
        e2d::Action* action;
        Node* target;
        const char* message;
    };
    const Case kCases[] = {
        {"same node again", action, node, "ActionManager: addAction: the action is already running\n"},
        {"another node", action, other, "ActionManager: addAction: the action is already running\n"},
        {"null action", nullptr, node, "ActionManager: addAction: the action and the target must not be null\n"},
        {"null target", action, nullptr, "ActionManager: addAction: the action and the target must not be null\n"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Captured separately for each row, so the comparison covers the whole output: one message
        // with its line end and nothing more.
        testing::internal::CaptureStdout();
        manager_->addAction(c.action, c.target, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    EXPECT_EQ(action->getReferenceCount(), count);
    // A refusal must come before the action is started on the new node, or the row with the other
    // node would have replaced the original target.
    EXPECT_EQ(action->getOriginalTarget(), node);
    manager_->update(0.0f);
    manager_->update(0.5f);
    EXPECT_EQ(action->updates, (std::vector<float>{0.0f, 0.5f})); // stepped once per frame

    // Once finished, it may run again.
    manager_->update(0.5f);
    manager_->addAction(action, other, false);
    // The action has no tag, so it is looked up by kInvalidTag. Finding it on the other node shows
    // that the add was accepted.
    EXPECT_EQ(manager_->getActionByTag(e2d::Action::kInvalidTag, other), action);
}

} // namespace
