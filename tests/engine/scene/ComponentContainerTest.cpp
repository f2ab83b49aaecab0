/*
 * Checks how a node adds, finds, updates and removes its components, mostly by comparing a log of
 * the hooks they received with an expected list. No scene is run: the tests call onEnter, onExit
 * and update themselves, or tick the director's scheduler through frame(). The fixture's
 * autorelease pool holds the nodes and most components, so clearing it is how a test frees a node.
 */
#include "scene/ComponentContainer.h"

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "scene/Component.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2d::Node;
using Log = std::vector<std::string>;

// A component that records its hooks as "NAME.hook".
class Recorder : public e2d::Component
{
public:
    // The recorder keeps a reference to log, not a copy, and may still write to it while it is
    // being removed from a dying node.
    static Recorder* make(Log& log, const std::string& name)
    {
        auto* recorder = new Recorder(log);
        recorder->setName(name);
        recorder->autorelease();
        return recorder;
    }

    void onEnter() override { record("onEnter"); }
    void onExit() override { record("onExit"); }
    void onAdd() override { record("onAdd"); }
    void onRemove() override { record("onRemove"); }
    void update(float) override { record("update"); }

private:
    explicit Recorder(Log& log) : log_(log) {}
    void record(const char* hook) { log_.push_back(getName() + "." + hook); }

    Log& log_;
};

class ComponentContainerTest : public ::testing::Test
{
protected:
    // Reaches only what is registered with the scheduler, so a node takes part after
    // scheduleUpdate and not before.
    void frame() { e2d::Director::getInstance()->getScheduler()->update(0.016f); }

    // Declared first so it outlives the pool's objects that write to it.
    Log log_;
    e2d::AutoreleasePool pool_;
};

TEST_F(ComponentContainerTest, SecondComponentWithTheSameNameIsRefused)
{
    Node* node = Node::create();
    Recorder* first = Recorder::make(log_, "x");
    Recorder* second = Recorder::make(log_, "x");
    EXPECT_TRUE(node->addComponent(first));
    // The refused component is left untouched: it gets no owner and no onAdd, and the first one
    // keeps the name.
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(node->getComponent("x"), first);
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(log_, (Log{"x.onAdd"}));
}

TEST_F(ComponentContainerTest, RemovalReportsAsTheContainerDefines)
{
    Node* node = Node::create();
    Recorder* held = Recorder::make(log_, "held");
    Recorder* stranger = Recorder::make(log_, "stranger");
    // Before the first addComponent both ways of removing report false. Once a container exists
    // they differ: an unknown name still gives false, but an object that was never added gives
    // true.
    EXPECT_FALSE(node->removeComponentByName("held")) << "no container yet";
    EXPECT_FALSE(node->removeComponent(held)) << "no container yet";

    node->addComponent(held);
    EXPECT_FALSE(node->removeComponentByName("absent"));
    EXPECT_TRUE(node->removeComponent(stranger)) << "removing an absent object reports true";
    EXPECT_EQ(node->getComponent("held"), held);

    held->retain();
    EXPECT_TRUE(node->removeComponentByName("held"));
    EXPECT_EQ(held->getOwner(), nullptr);
    // One reference from creation, now the pool's, plus the retain above; a third would mean that
    // the container still held the component.
    EXPECT_EQ(held->getReferenceCount(), 2u) << "ours and the pool's";
    EXPECT_EQ(log_, (Log{"held.onAdd", "held.onRemove"}));
    held->release();
}

TEST_F(ComponentContainerTest, ComponentsUpdateOnlyWhileTheOwnerUpdateIsScheduled)
{
    Node* root = Node::create();
    // The root belongs to no running scene, so it is entered by hand. The child added afterwards
    // then counts as running, which its scheduled update needs.
    root->onEnter();
    Node* node = Node::create();
    root->addChild(node);
    node->addComponent(Recorder::make(log_, "c"));
    // Drops whatever adding the component has logged, so that only the frames below are compared.
    log_.clear();

    frame();
    EXPECT_TRUE(log_.empty()) << "adding does not schedule the owner";

    node->scheduleUpdate();
    frame();
    frame();
    EXPECT_EQ(log_, (Log{"c.update", "c.update"}));

    // Removing every component also stops an update scheduled for other reasons.
    log_.clear();
    node->removeAllComponents();
    frame();
    EXPECT_EQ(log_, (Log{"c.onRemove"}));
}

TEST_F(ComponentContainerTest, EnterAndExitReachTheComponents)
{
    Node* node = Node::create();
    node->addComponent(Recorder::make(log_, "c"));
    node->onEnter();
    node->onExit();
    EXPECT_EQ(log_, (Log{"c.onAdd", "c.onEnter", "c.onExit"}));
}

TEST_F(ComponentContainerTest, ComponentHearsRemovalBeforeItsOwnerIsFreed)
{
    Node* node = Node::create();
    Recorder* component = Recorder::make(log_, "c");
    // Keeps the component alive past its node, so its owner can still be checked after the pool is
    // cleared.
    component->retain();
    node->addComponent(component);
    // The pool holds the node's only reference, so this destroys the node, and its component must
    // get onRemove on the way.
    pool_.clear();
    EXPECT_EQ(log_, (Log{"c.onAdd", "c.onRemove"}));
    EXPECT_EQ(component->getOwner(), nullptr);
    component->release();
}

TEST_F(ComponentContainerTest, ComponentMayRemoveItselfDuringItsUpdate)
{
    class SelfRemover : public e2d::Component
    {
    public:
        // Changes the set of components while the node is going through it, which the update loop
        // has to withstand.
        void update(float) override { getOwner()->removeComponent(this); }
    };
    Node* node = Node::create();
    auto* component = new SelfRemover();
    component->setName("gone");
    node->addComponent(component);
    // Gives up the creation reference, so the container's is the only one left and the removal may
    // free the component while its own update is still running.
    component->release();
    // Called directly, so the node needs neither to be entered nor to be scheduled.
    node->update(0.016f);
    EXPECT_EQ(node->getComponent("gone"), nullptr);
}

} // namespace
