/*
 * Tests widgets inside a running scene. For touch tests, points go in through the view, the widget
 * under test reports to listeners that append words to a shared log, and the log is compared with
 * the expected order of events. A widget must be in the scene before it is touched, and the log is
 * cleared between runs that share a test. The remaining tests change a widget directly and read
 * back its percent values, transform or clone.
 */
#include "ui/Widget.h"

#include "UiFixture.h"
#include "scene/Node.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using ui::Layout;
using ui::Widget;
using TouchEventType = Widget::TouchEventType;
using Log = std::vector<std::string>;

const char* name(TouchEventType type)
{
    switch (type)
    {
    case TouchEventType::BEGAN: return "began";
    case TouchEventType::MOVED: return "moved";
    case TouchEventType::ENDED: return "ended";
    case TouchEventType::CANCELED: return "canceled";
    }
    // Reached only by a value outside the four enumerators, so a stray event shows up in the log
    // as a question mark.
    return "?";
}

// A 100 x 100 touch-enabled widget centred on (320, 480): x 270..370, y 430..530.
class WidgetTest : public UiFixture
{
protected:
    Widget* makeWidget()
    {
        Widget* widget = Widget::create();
        // Done before setting the size, so that the widget keeps the explicit 100 x 100 instead of
        // adapting to its content.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(Size(100, 100));
        widget->setPosition(Vec2(320, 480));
        widget->setTouchEnabled(true);
        // This listener and the click listener write to the same log, so a test also sees their
        // order: the click comes after "ended". Both capture the fixture, and a clone carries them
        // along.
        widget->addTouchEventListener([this](Ref*, TouchEventType type) { log_.push_back(name(type)); });
        widget->addClickEventListener([this](Ref*) { log_.push_back("click"); });
        return widget;
    }

    Log log_;
};

TEST_F(WidgetTest, TouchSequencesGiveTheirEvents)
{
    struct Step
    {
        const char* phase;
        Vec2 at;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Log expected;
        std::vector<bool> highlighted; // after each step
    };
    // The edge point is the exact top right corner, 320 + 50 and 480 + 50, so both borders count
    // as inside. The outside point is 130 points right of the right edge.
    const Vec2 in(320, 480), in2(330, 490), edge(370, 530), out(500, 480);
    // The start decides who owns the touch: begun outside, it gives no events even when it ends
    // inside. Once begun inside, moves are reported even off the widget, but the end point decides
    // between "ended" with a click and "canceled" without one. Each highlighted list needs one
    // entry per step, as the loop indexes both alike.
    const std::vector<Case> cases = {
        {"press and release", {{"begin", in}, {"end", in}}, {"began", "ended", "click"}, {true, false}},
        {"the edge is inside", {{"begin", edge}, {"end", edge}}, {"began", "ended", "click"}, {true, false}},
        {"off and back re-highlights",
         {{"begin", in}, {"move", out}, {"move", in2}, {"end", in2}},
         {"began", "moved", "moved", "ended", "click"},
         {true, false, true, false}},
        {"ends outside: cancelled, no click",
         {{"begin", in}, {"move", out}, {"end", out}},
         {"began", "moved", "canceled"},
         {true, false, false}},
        {"cancelled", {{"begin", in}, {"cancel", in}}, {"began", "canceled"}, {true, false}},
        {"begins outside", {{"begin", out}, {"end", in}}, {}, {false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Widget* widget = makeWidget();
        scene_->addChild(widget);
        log_.clear();
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            touch(c.steps[i].phase, c.steps[i].at);
            EXPECT_EQ(widget->isHighlighted(), c.highlighted[i]) << "step " << i;
        }
        EXPECT_EQ(log_, c.expected);
        // The next case puts its widget in the same place, so this one must not stay behind and
        // take its touches.
        widget->removeFromParent();
    }
}

TEST_F(WidgetTest, HiddenOrDisabledAncestorsRefuseTheTouch)
{
    struct Case
    {
        const char* name;
        std::function<void(Node* plain, Widget* outer, Widget* inner, Widget* target)> setUp;
        bool taken;
    };
    // The first case changes nothing and must be taken; without it, a tree that never accepted a
    // touch would pass the other five.
    const std::vector<Case> cases = {
        {"all enabled", [](Node*, Widget*, Widget*, Widget*) {}, true},
        {"disabled target", [](Node*, Widget*, Widget*, Widget* t) { t->setEnabled(false); }, false},
        {"hidden target", [](Node*, Widget*, Widget*, Widget* t) { t->setVisible(false); }, false},
        // Two levels up, with a plain node between: every ancestor widget counts.
        {"disabled widget above a plain node", [](Node*, Widget* o, Widget*, Widget*) { o->setEnabled(false); },
         false},
        {"disabled parent widget", [](Node*, Widget*, Widget* i, Widget*) { i->setEnabled(false); }, false},
        {"hidden plain node", [](Node* p, Widget*, Widget*, Widget*) { p->setVisible(false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // scene <- outer widget <- plain node <- inner widget <- target
        Widget* outer = Widget::create();
        Node* plain = Node::create();
        Widget* inner = Widget::create();
        Widget* target = makeWidget();
        // The three ancestors are given no position, so the target's (320, 480) serves as the
        // world point of the touches. Only the target has listeners, so a filled log means that it
        // took the touch.
        scene_->addChild(outer);
        outer->addChild(plain);
        plain->addChild(inner);
        inner->addChild(target);
        c.setUp(plain, outer, inner, target);
        log_.clear();
        touch("begin", Vec2(320, 480));
        touch("end", Vec2(320, 480));
        EXPECT_EQ(!log_.empty(), c.taken);
        outer->removeFromParent();
    }
}

TEST_F(WidgetTest, ATouchOutsideAnEnclosingClippingLayoutIsRefused)
{
    // Clipping layout x 300..400; the widget (270..370) sticks out to its left.
    Layout* clip = Layout::create();
    clip->setContentSize(Size(100, 200));
    clip->setPosition(Vec2(300, 380));
    clip->setClippingEnabled(true);
    Layout* plainLayout = Layout::create(); // a non-clipping layout between them
    plainLayout->setContentSize(Size(640, 960));
    // Cancels the clipping layout's position: 300 - 300 = 0 and 380 - 380 = 0. The widget's local
    // (320, 480) is therefore its world position as well.
    plainLayout->setPosition(Vec2(-300, -380));
    scene_->addChild(clip);
    clip->addChild(plainLayout);
    Widget* widget = makeWidget();
    plainLayout->addChild(widget);

    touch("begin", Vec2(280, 480)); // on the widget, outside the layout
    touch("end", Vec2(280, 480));
    EXPECT_TRUE(log_.empty());
    touch("begin", Vec2(350, 480)); // inside both
    touch("end", Vec2(350, 480));
    EXPECT_EQ(log_, (Log{"began", "ended", "click"}));
    // The search for a clipping ancestor has to go past the non-clipping layout directly above the
    // widget.
    EXPECT_TRUE(widget->isAffectByClipping());
}

TEST_F(WidgetTest, ParentInterceptsTheChildsTouchEvents)
{
    class Parent : public Widget
    {
    public:
        static Parent* create(Log* log)
        {
            auto* parent = new Parent();
            parent->log_ = log;
            return autoreleaseIfInitialized(parent, parent->init());
        }
        void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override
        {
            // Logged before the base class handles the event, so the log shows that the parent
            // hears of each touch before the child's own listener runs. Clicks do not pass through
            // here, which is why no "parent click" is expected.
            log_->push_back(std::string("parent ") + name(event));
            Widget::interceptTouchEvent(event, sender, touch);
        }
        Log* log_ = nullptr;
    };
    Parent* parent = Parent::create(&log_);
    scene_->addChild(parent);
    Widget* widget = makeWidget();
    parent->addChild(widget);
    touch("begin", Vec2(320, 480));
    touch("move", Vec2(321, 480));
    touch("end", Vec2(321, 480));
    EXPECT_EQ(log_, (Log{"parent began", "began", "parent moved", "moved", "parent ended", "ended", "click"}));

    log_.clear();
    // Only the report to the parent stops; the child's own events and click stay the same.
    widget->setPropagateTouchEvents(false);
    touch("begin", Vec2(320, 480));
    touch("end", Vec2(320, 480));
    EXPECT_EQ(log_, (Log{"began", "ended", "click"}));
}

TEST_F(WidgetTest, PercentSizesAndPositionsFollowTheParent)
{
    Widget* parent = Widget::create();
    parent->ignoreContentAdaptWithSize(false);
    parent->setContentSize(Size(200, 100));
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.5f, 0.5f));
    // Not running yet: the content size changes but the percent stays.
    child->setContentSize(Size(10, 10));
    EXPECT_EQ(child->getSizePercent(), Vec2(0.5f, 0.25f));
    parent->addChild(child);
    scene_->addChild(parent);
    // 200 * 0.5 = 100 and 100 * 0.25 = 25, so the percent wins over the 10 x 10 set before the
    // child was running.
    EXPECT_TRUE(sizeIs(child->getContentSize(), 100, 25));
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));

    // Child size and position are recomputed within this call: the checks follow with no frame in
    // between.
    parent->setContentSize(Size(400, 40));
    EXPECT_TRUE(sizeIs(child->getContentSize(), 200, 10));
    EXPECT_EQ(child->getPosition(), Vec2(200, 20));

    // Running, an absolute size gives the percent; a parent of size 0 gives 0.
    child->setSizeType(Widget::SizeType::ABSOLUTE);
    child->setContentSize(Size(100, 20));
    // The reverse direction: 100 / 400 = 0.25 and 20 / 40 = 0.5.
    EXPECT_EQ(child->getSizePercent(), Vec2(0.25f, 0.5f));
    parent->setContentSize(Size(0, 40));
    // Worked out per axis: the zero width gives 0 without a division, while 20 / 40 stays 0.5.
    EXPECT_EQ(child->getSizePercent(), Vec2(0.0f, 0.5f));
    // Position differs from size here: one zero side of the parent makes both parts 0, although
    // the height is still 40.
    EXPECT_EQ(child->getPositionPercent(), Vec2(0.0f, 0.0f));
}

TEST_F(WidgetTest, FlippingNegatesTheStoredScaleOnly)
{
    Widget* widget = Widget::create();
    widget->setScale(2.0f);
    widget->setFlippedX(true);
    EXPECT_FLOAT_EQ(widget->getScaleX(), 2.0f);
    // With no rotation, a is the x scale of the transform, so the flip appears here and not in the
    // getter.
    EXPECT_FLOAT_EQ(widget->getNodeToParentAffineTransform().a, -2.0f);
    // Setting the scale while flipped must keep the flip: 3 is stored and -3 reaches the
    // transform.
    widget->setScaleX(3.0f);
    EXPECT_FLOAT_EQ(widget->getNodeToParentAffineTransform().a, -3.0f);
    widget->setFlippedX(false);
    EXPECT_FLOAT_EQ(widget->getNodeToParentAffineTransform().a, 3.0f);
}

TEST_F(WidgetTest, CloneKeepsCallbacksAndParametersButNotPlainChildren)
{
    Widget* source = makeWidget();
    source->setName("source");
    source->setTag(7);
    source->setFlippedY(true);
    auto* linear = ui::LinearLayoutParameter::create();
    linear->setGravity(ui::LinearLayoutParameter::LinearGravity::RIGHT);
    linear->setMargin(ui::Margin(1, 2, 3, 4));
    source->setLayoutParameter(linear);
    // Parameters are stored by type, so this one becomes the current parameter without replacing
    // the linear one; the clone must carry both.
    source->setLayoutParameter(ui::RelativeLayoutParameter::create());
    source->addChild(Node::create());
    Widget* widgetChild = Widget::create();
    widgetChild->setName("child");
    source->addChild(widgetChild);

    Widget* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "source");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_TRUE(copy->isFlippedY());
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_TRUE(sizeIs(copy->getContentSize(), 100, 100));
    // Two children were added, but only the one that is a widget is cloned.
    ASSERT_EQ(copy->getChildrenCount(), 1);
    EXPECT_EQ(copy->getChildren().at(0)->getName(), "child");
    EXPECT_EQ(copy->getLayoutParameter()->getLayoutType(), ui::LayoutParameter::Type::RELATIVE);
    auto* copiedLinear =
        dynamic_cast<ui::LinearLayoutParameter*>(copy->getLayoutParameterOfType(ui::LayoutParameter::Type::LINEAR));
    ASSERT_NE(copiedLinear, nullptr);
    // The clone gets its own parameter object, so changing the gravity or margin of one widget
    // leaves the other alone.
    EXPECT_NE(copiedLinear, linear);
    EXPECT_EQ(copiedLinear->getGravity(), ui::LinearLayoutParameter::LinearGravity::RIGHT);
    EXPECT_EQ(copiedLinear->getMargin(), ui::Margin(1, 2, 3, 4));

    // The copy answers touches through the source's callbacks.
    scene_->addChild(copy);
    // The source was never added to the scene, so these log entries can come only from the copy,
    // which has also taken over the position (320, 480).
    touch("begin", Vec2(320, 480));
    touch("end", Vec2(320, 480));
    EXPECT_EQ(log_, (Log{"began", "ended", "click"}));
}

} // namespace
} // namespace e2d::test
