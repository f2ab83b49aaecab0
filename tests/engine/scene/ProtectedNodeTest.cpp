/*
 * Checks a node that keeps a second, protected list of children beside the ordinary one: the order
 * in which both are drawn, entered and left, what reaches them from the node, and which calls can
 * find or remove them. Probe nodes write their draws and life-cycle hooks into one log shared
 * through the fixture, and the tests compare that log with the expected sequence. Hook entries
 * contain ".on" and draw entries do not, which is how the tests tell them apart.
 */
#include "scene/ProtectedNode.h"

#include "DirectorFixture.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "scene/Scene.h"

#include <new>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using Log = std::vector<std::string>;

// Records its draw and its life-cycle hooks under its name.
class HookProbe : public Node
{
public:
    // Returns an autoreleased probe, or null if the allocation fails. The log is borrowed, not
    // owned, and has to outlive the probe, since leaving a scene still writes to it.
    static HookProbe* create(Log* log, const std::string& name)
    {
        auto* node = new (std::nothrow) HookProbe(log, name);
        if (node)
            node->autorelease();
        return node;
    }

    void draw(Renderer*, const Mat4&, uint32_t) override { log_->push_back(label_); }
    void onEnter() override
    {
        // The base class runs first, so anything it does to the probe is finished before the entry
        // is written.
        Node::onEnter();
        log_->push_back(label_ + ".onEnter");
    }
    void onExit() override
    {
        Node::onExit();
        log_->push_back(label_ + ".onExit");
    }

private:
    HookProbe(Log* log, std::string name) : log_(log), label_(std::move(name)) {}

    Log* log_;
    std::string label_;
};

class ProtectedProbe : public ProtectedNode
{
public:
    static ProtectedProbe* create(Log* log)
    {
        auto* node = new (std::nothrow) ProtectedProbe(log);
        if (node)
            node->autorelease();
        return node;
    }

    void draw(Renderer*, const Mat4&, uint32_t) override { log_->push_back("self"); }

private:
    explicit ProtectedProbe(Log* log) : log_(log) {}

    Log* log_;
};

class ProtectedNodeTest : public DirectorFixture
{
protected:
    Log log_;
};

TEST_F(ProtectedNodeTest, DrawsChildrenInterleavedByZOrder)
{
    struct Child
    {
        const char* name;
        bool isProtected;
        int z;
    };
    struct Case
    {
        const char* name;
        std::vector<Child> children;
        Log order;
    };
    // The expected order is negative ordinary, negative protected, the node, the other protected,
    // the other ordinary children. Within a group z decides: p-3 is added before p-5 but drawn
    // after it. The group outranks z, so p5 comes before o0.
    const Case kCases[] = {
        {"negative ordinary before negative protected before self",
         {{"p-1", true, -1}, {"o-2", false, -2}},
         {"o-2", "p-1", "self"}},
        {"protected first among the non-negative whatever their z",
         {{"o0", false, 0}, {"p5", true, 5}},
         {"self", "p5", "o0"}},
        {"all groups",
         {{"o1", false, 1}, {"p0", true, 0}, {"o-1", false, -1}, {"p-3", true, -3}, {"p-5", true, -5}},
         {"o-1", "p-5", "p-3", "self", "p0", "o1"}},
        {"arrival decides within equal z", {{"pa", true, 2}, {"pb", true, 2}}, {"self", "pa", "pb"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        log_.clear();
        ProtectedProbe* node = ProtectedProbe::create(&log_);
        for (const Child& child : c.children)
        {
            HookProbe* probe = HookProbe::create(&log_, child.name);
            if (child.isProtected)
                node->addProtectedChildAtZOrder(probe, child.z);
            else
                node->addChildAtZOrder(probe, child.z);
        }
        // The node is visited directly, outside a running scene, so the log holds draws without
        // any enter entries.
        node->visit(director_->getRenderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        EXPECT_EQ(log_, c.order);
    }
}

TEST_F(ProtectedNodeTest, HiddenFromTheCameraSkipsTheWholeSubtree)
{
    Scene* scene = Scene::create();
    ProtectedProbe* node = ProtectedProbe::create(&log_);
    node->addChild(HookProbe::create(&log_, "child"));
    node->addProtectedChild(HookProbe::create(&log_, "protected"));
    scene->addChild(node);
    // The false keeps the mask from being passed on. The children still have their own mask and
    // would be drawn if the node did not stop the visit for its whole subtree.
    node->setCameraMask(4, false);
    runAndDraw(scene);
    // Entering the scene fills the log with hook entries, which are allowed. An entry without
    // ".on" would be a draw of the node or a child.
    for (const std::string& entry : log_)
        EXPECT_NE(entry.find(".on"), std::string::npos) << entry;
}

TEST_F(ProtectedNodeTest, OrdinaryChildCallsNeverSeeProtectedChildren)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* decoration = Node::create();
    node->addProtectedChildWithTag(decoration, 0, 7);
    Node* child = Node::create();
    node->addChildWithTag(child, 0, 8);

    EXPECT_EQ(node->getChildByTag(7), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(7), decoration);
    EXPECT_EQ(node->getProtectedChildByTag(8), nullptr);
    // Removing all children empties the ordinary list only; the protected child keeps its place
    // and its parent.
    node->removeAllChildren();
    EXPECT_EQ(node->getChildrenCount(), 0);
    ASSERT_EQ(node->getProtectedChildren().size(), 1);
    EXPECT_EQ(decoration->getParent(), node);

    node->removeProtectedChildByTag(7, true);
    EXPECT_TRUE(node->getProtectedChildren().empty());
    EXPECT_EQ(decoration->getParent(), nullptr);
}

TEST_F(ProtectedNodeTest, RefusesWhatAddChildRefuses)
{
    ProtectedNode* node = ProtectedNode::create();
    ProtectedNode* inner = ProtectedNode::create();
    node->addProtectedChild(inner);
    Node* parented = Node::create();
    Node::create()->addChild(parented);

    // Four refusals follow: null, a node that already has a parent, the node itself, and its own
    // ancestor. The last would close a loop, since inner is already a child of node. The list
    // still holding just inner shows that none got in.
    node->addProtectedChild(nullptr);
    node->addProtectedChild(parented);
    node->addProtectedChild(node);
    inner->addProtectedChild(node);
    EXPECT_EQ(node->getProtectedChildren().size(), 1);
    EXPECT_TRUE(inner->getProtectedChildren().empty());
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(ProtectedNodeTest, CascadeReachesProtectedChildrenEvenWhenOff)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* decoration = Node::create();
    Node* child = Node::create();
    node->addProtectedChild(decoration);
    node->addChild(child);

    // Cascading has not been switched on here. Protected children take the values all the same,
    // while the ordinary child stays at 255 and white.
    node->updateDisplayedOpacity(128);
    node->updateDisplayedColor(Color3B(255, 0, 0));
    EXPECT_EQ(decoration->getDisplayedOpacity(), 128);
    EXPECT_EQ(decoration->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    // Switching the cascade off gives protected children back their own values rather than leaving
    // the last ones passed down.
    node->disableCascadeOpacity();
    node->disableCascadeColor();
    EXPECT_EQ(decoration->getDisplayedOpacity(), 255);
    EXPECT_EQ(decoration->getDisplayedColor(), Color3B::WHITE);

    // With cascading on, a new protected child takes the node's displayed values at once.
    node->setCascadeOpacityEnabled(true);
    node->setOpacity(64);
    Node* late = Node::create();
    node->addProtectedChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);

    // Without a second argument the mask goes down to both kinds of children, unlike the call with
    // false in the camera test.
    node->setCameraMask(2);
    EXPECT_EQ(decoration->getCameraMask(), 2);
    EXPECT_EQ(child->getCameraMask(), 2);
}

TEST_F(ProtectedNodeTest, OrdinaryChildrenEnterAndExitFirst)
{
    Scene* scene = Scene::create();
    ProtectedNode* node = ProtectedNode::create();
    node->addProtectedChild(HookProbe::create(&log_, "protected"));
    node->addChild(HookProbe::create(&log_, "child"));
    scene->addChild(node);
    runAndDraw(scene);
    // The node is already running, so this child has to enter at once and not wait for the next
    // scene start. On the way out it follows the earlier protected child.
    node->addProtectedChild(HookProbe::create(&log_, "late"));
    node->removeFromParent();

    // The frame also logged draws, which are dropped here so that only the hook order is compared.
    // The protected child was added first, yet the ordinary one enters and exits before it.
    const Log hooks = [&] {
        Log out;
        for (const std::string& entry : log_)
        {
            if (entry.find(".on") != std::string::npos)
                out.push_back(entry);
        }
        return out;
    }();
    EXPECT_EQ(hooks, (Log{"child.onEnter", "protected.onEnter", "late.onEnter", "child.onExit", "protected.onExit",
                          "late.onExit"}));
}

TEST_F(ProtectedNodeTest, ReorderMovesAProtectedChildAmongItsPeers)
{
    Scene* scene = Scene::create();
    ProtectedProbe* node = ProtectedProbe::create(&log_);
    HookProbe* a = HookProbe::create(&log_, "a");
    HookProbe* b = HookProbe::create(&log_, "b");
    node->addProtectedChildAtZOrder(a, 1);
    node->addProtectedChildAtZOrder(b, 2);
    scene->addChild(node);
    runAndDraw(scene);
    // The first frame drew a before b, so the new z has to make the next visit sort again.
    // Clearing the log afterwards leaves only the draws of that second frame.
    node->reorderProtectedChild(a, 3);
    log_.clear();
    director_->mainLoop();
    EXPECT_EQ(log_, (Log{"self", "b", "a"}));
}

} // namespace
} // namespace e2d::test
