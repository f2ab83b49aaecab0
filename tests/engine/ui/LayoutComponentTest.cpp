/*
 * Checks how a layout component turns edges, margins, stretch flags and percents into a node's
 * position and size. The tests put an owner node in a parent, bind a component to the owner, set
 * its properties and compare the owner after refreshLayout or straight after a setter. Later tests
 * resize the ancestor and refresh once, to show that percents are worked out again and that nested
 * components follow. The last one reaches the component through a widget.
 */
#include "ui/LayoutComponent.h"

#include "UiFixture.h"
#include "scene/Node.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

namespace e2d::test {
namespace {

using ui::LayoutComponent;
using HEdge = LayoutComponent::HorizontalEdge;
using VEdge = LayoutComponent::VerticalEdge;

class LayoutComponentTest : public UiFixture
{
protected:
    // A 100 x 50 owner at (10, 10), anchor (0, 0), in a 200 x 100 parent.
    Node* makeOwner(Node* parent)
    {
        Node* owner = Node::create();
        owner->setContentSize(Size(100, 50));
        owner->setPosition(Vec2(10, 10));
        // The owner joins its parent before a component is bound to it, so there is a parent size
        // to measure margins and percents against.
        parent->addChild(owner);
        return owner;
    }
};

TEST_F(LayoutComponentTest, EdgesMarginsAndStretchPlaceTheOwner)
{
    struct Case
    {
        const char* name;
        HEdge h;
        VEdge v;
        bool stretch;
        bool percentOnly;
        float margins[4]; // left, right, bottom, top
        Vec2 position;
        Size size;
    };
    // Right and top margins count from the far edges: 200 - 100 - 5 = 95 and 100 - 50 - 7 = 43.
    // When centred and stretched, the margins decide the size: 200 - 20 - 30 = 150 by 100 - 10 -
    // 40 = 50. Margins of 150 + 150 would leave -100, which is held at 0.
    const Case cases[] = {
        {"left and bottom edges", HEdge::Left, VEdge::Bottom, false, false, {5, 0, 7, 0}, Vec2(5, 7), Size(100, 50)},
        {"right and top edges", HEdge::Right, VEdge::Top, false, false, {0, 5, 0, 7}, Vec2(95, 43), Size(100, 50)},
        {"centred and stretched", HEdge::Center, VEdge::Center, true, false, {20, 30, 10, 40}, Vec2(20, 10),
         Size(150, 50)},
        {"margins wider than the parent give width 0", HEdge::Center, VEdge::Center, true, false,
         {150, 150, 60, 60}, Vec2(150, 60), Size(0, 0)},
        {"percent only keeps the edges from moving it", HEdge::Right, VEdge::Top, false, true, {0, 5, 0, 7},
         Vec2(10, 10), Size(100, 50)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setContentSize(Size(200, 100));
        Node* owner = makeOwner(parent);
        LayoutComponent* component = LayoutComponent::bindLayoutComponent(owner);
        ASSERT_NE(component, nullptr);
        // Binding again must hand back the component already on the owner, not add a second one.
        EXPECT_EQ(LayoutComponent::bindLayoutComponent(owner), component);
        component->setHorizontalEdge(c.h);
        component->setVerticalEdge(c.v);
        component->setStretchWidthEnabled(c.stretch);
        component->setStretchHeightEnabled(c.stretch);
        component->setPercentOnlyEnabled(c.percentOnly);
        component->setLeftMargin(c.margins[0]);
        component->setRightMargin(c.margins[1]);
        component->setBottomMargin(c.margins[2]);
        component->setTopMargin(c.margins[3]);
        component->refreshLayout();
        EXPECT_EQ(owner->getPosition(), c.position);
        EXPECT_TRUE(sizeIs(owner->getContentSize(), c.size.width, c.size.height));
    }
}

TEST_F(LayoutComponentTest, PercentsSizeAndPlaceTheOwner)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* owner = makeOwner(parent);
    LayoutComponent* component = LayoutComponent::bindLayoutComponent(owner);
    component->setPercentContentSize(Vec2(0.5f, 0.2f));
    // Half of 200 and a fifth of 100, applied by the setter itself without a refreshLayout.
    EXPECT_TRUE(sizeIs(owner->getContentSize(), 100, 20));
    // Margins re-derived from the new size.
    EXPECT_FLOAT_EQ(component->getRightMargin(), 90.0f);
    // The owner is still at (10, 10): 200 - 10 - 100 = 90 on the right and 100 - 10 - 20 = 70 on
    // top.
    EXPECT_FLOAT_EQ(component->getTopMargin(), 70.0f);

    component->setUsingPercentContentSize(true);
    component->setPositionPercentXEnabled(true);
    component->setPositionPercentX(0.25f);
    component->setPositionPercentYEnabled(true);
    component->setPositionPercentY(0.5f);
    // With the parent doubled, the position becomes 0.25 * 400 and 0.5 * 200, the size 0.5 * 400
    // by 0.2 * 200.
    parent->setContentSize(Size(400, 200));
    component->refreshLayout();
    EXPECT_EQ(owner->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(sizeIs(owner->getContentSize(), 200, 40));
}

TEST_F(LayoutComponentTest, OneRefreshLaysOutTheSubtree)
{
    Node* root = Node::create();
    root->setContentSize(Size(200, 100));
    Node* middle = makeOwner(root);
    Node* leaf = makeOwner(middle);
    LayoutComponent* top = LayoutComponent::bindLayoutComponent(middle);
    top->setUsingPercentContentSize(true);
    top->setPercentContentSize(Vec2(1.0f, 1.0f));
    LayoutComponent* inner = LayoutComponent::bindLayoutComponent(leaf);
    inner->setUsingPercentContentSize(true);
    inner->setPercentContentSize(Vec2(0.5f, 0.5f));

    root->setContentSize(Size(400, 300));
    // Only the outer component is refreshed. The leaf must come out as half of the middle node's
    // new 400 x 300, so the middle node has to be sized before its subtree.
    top->refreshLayout();
    EXPECT_TRUE(sizeIs(middle->getContentSize(), 400, 300));
    EXPECT_TRUE(sizeIs(leaf->getContentSize(), 200, 150));
}

TEST_F(LayoutComponentTest, AWidgetUsingAComponentHandsItThePercent)
{
    ui::Widget* parent = ui::Widget::create();
    parent->ignoreContentAdaptWithSize(false);
    parent->setContentSize(Size(200, 100));
    ui::Widget* child = ui::Widget::create();
    child->ignoreContentAdaptWithSize(false);
    // Enabled before setSizePercent, so the percent of the 200 x 100 parent goes through the
    // component looked up by name below.
    child->setLayoutComponentEnabled(true);
    parent->addChild(child);
    child->setSizePercent(Vec2(0.5f, 0.5f));
    EXPECT_TRUE(sizeIs(child->getContentSize(), 100, 50));
    EXPECT_NE(child->getComponent("__ui_layout"), nullptr);
}

} // namespace
} // namespace e2d::test
