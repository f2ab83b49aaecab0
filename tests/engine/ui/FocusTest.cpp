/*
 * Checks how keyboard-style focus moves between widgets in nested layouts. The tests build a small
 * tree under the running scene, give one widget the focus and search from it in a direction; the
 * search returns the next widget and moves the focus there as well. The focused widget is static
 * and shared by the whole program, so what one round leaves focused reaches into the next unless
 * it is cleared. The last test replaces chosen trees with random ones and checks just that a
 * search stays inside its tree.
 */
#include "ui/Layout.h"

#include "UiFixture.h"
#include "core/AutoreleasePool.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using ui::Layout;
using ui::Widget;
using Direction = Widget::FocusDirection;

// The size is set after content adapting is switched off, since a widget that adapts would take
// its size from its content and not keep the 10 x 10 given here.
Widget* box(const Vec2& position)
{
    Widget* widget = Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(Size(10, 10));
    widget->setPosition(position);
    return widget;
}

class FocusTest : public UiFixture
{
protected:
    // A horizontal row of three widgets.
    Layout* row(std::vector<Widget*>* children)
    {
        Layout* layout = Layout::create();
        layout->setLayoutType(Layout::Type::HORIZONTAL);
        layout->setContentSize(Size(100, 20));
        for (int i = 0; i < 3; ++i)
        {
            // The children stand at x 10, 40 and 70, so an index in the vector is also the place
            // from left to right. The vector has to come in empty for that.
            Widget* child = box(Vec2(10.0f + 30.0f * static_cast<float>(i), 10));
            layout->addChild(child);
            children->push_back(child);
        }
        scene_->addChild(layout);
        return layout;
    }
};

// Searching right from the last child wraps round to the first when looping is on and otherwise
// gives back the widget it started from.
TEST_F(FocusTest, RightFromTheLastChildLoopsOnlyWithLoopFocus)
{
    for (bool loop : {true, false})
    {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        std::vector<Widget*> children;
        Layout* layout = row(&children);
        layout->setLoopFocus(loop);
        children[2]->requestFocus();
        ASSERT_EQ(Widget::getCurrentFocusedWidget(), children[2]);
        Widget* next = children[2]->findNextFocusedWidget(Direction::RIGHT, children[2]);
        EXPECT_EQ(next, loop ? children[0] : children[2]);
        // The search is not just a question: it has already given the focus to what it returns.
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), next);
        EXPECT_EQ(children[2]->isFocused(), !loop);
        layout->removeFromParent();
    }
}

// The middle child is passed over in both directions. The second search starts from the last
// child, which the first one left focused.
TEST_F(FocusTest, ChildrenThatTakeNoFocusAreSkipped)
{
    std::vector<Widget*> children;
    row(&children);
    children[1]->setFocusEnabled(false);
    children[0]->requestFocus();
    EXPECT_EQ(children[0]->findNextFocusedWidget(Direction::RIGHT, children[0]), children[2]);
    EXPECT_EQ(children[2]->findNextFocusedWidget(Direction::LEFT, children[2]), children[0]);
}

// Both children of the column lie to the right of left, but near is level with it while far is 240
// units higher. Far is added first, so a search that simply took the column's first child would
// fail here.
TEST_F(FocusTest, EnteringALayoutFromTheLeftPicksTheNearestChild)
{
    // root (horizontal): [left, column]; column (vertical): [far (high up), near (level with left)].
    Layout* root = Layout::create();
    root->setLayoutType(Layout::Type::HORIZONTAL);
    root->setContentSize(Size(300, 300));
    Widget* left = box(Vec2(10, 10));
    Layout* column = Layout::create();
    column->setLayoutType(Layout::Type::VERTICAL);
    column->setContentSize(Size(50, 300));
    column->setPosition(Vec2(100, 0));
    Widget* far = box(Vec2(20, 250));
    Widget* near = box(Vec2(20, 10));
    column->addChild(far);
    column->addChild(near);
    root->addChild(left);
    root->addChild(column);
    scene_->addChild(root);

    left->requestFocus();
    EXPECT_EQ(left->findNextFocusedWidget(Direction::RIGHT, left), near);
    EXPECT_TRUE(near->isFocused());
    EXPECT_FALSE(left->isFocused());
}

TEST_F(FocusTest, DispatchCallsBothCallbacksAndDestructionClearsTheFocusedWidget)
{
    std::vector<std::string> log;
    Widget* a = box(Vec2(0, 0));
    Widget* b = box(Vec2(0, 0));
    scene_->addChild(a);
    scene_->addChild(b);
    a->requestFocus();
    // Builds a callback that logs who was called and which of the two pointers were set. It keeps
    // a reference to the local log, so focus must not change again once the test has returned.
    const auto record = [&log](const char* who, Widget* owner) {
        return [&log, who, owner](Widget* losing, Widget* getting) {
            log.push_back(std::string(who) + (losing ? " lose" : "") + (getting ? " get" : ""));
            // Assigning onFocusChanged replaces the handler held before, so each callback sets its
            // owner's flag itself: b turns true and a turns false.
            owner->setFocused(owner == getting);
        };
    };
    a->onFocusChanged = record("a", a);
    b->onFocusChanged = record("b", b);
    // The widget gaining the focus is called first and the one losing it second, both with the
    // same pair of pointers. The earlier request for a is not in the log, as no callback was set
    // by then.
    b->requestFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"b lose get", "a lose get"}));
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), b);

    // This drops the scene's reference; the one in the pool keeps b alive until the next line,
    // after which b must not be used.
    b->removeFromParent();
    PoolManager::getInstance()->getCurrentPool()->clear(); // the last reference goes
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
}

// Runs 40 trees with 30 searches each, mixing layout types, looping, focus passing and widgets
// that take no focus. It expects no particular widget, only that a search returns and gives a
// member of the tree.
TEST_F(FocusTest, EverySearchInARandomTreeEndsOnAWidgetOfTheTree)
{
    // The fixed seed makes a failing round come up again on the next run of the same build.
    std::mt19937 random(12345);
    // random() % 100 gives 0 to 99, so chance(35) is true for the 35 values below 35.
    const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Widget*> all;
        std::set<Widget*> members;
        Layout* root = Layout::create();
        all.push_back(root);
        // Starts with the root, so there is a parent to pick from the first step on. Each new
        // widget hangs under a layout already in the tree, which lets layouts nest but never form
        // a ring.
        std::vector<Layout*> layouts{root};
        for (int i = 0; i < 20; ++i)
        {
            Layout* parent = layouts[random() % layouts.size()];
            Widget* widget;
            if (chance(35))
            {
                auto* layout = Layout::create();
                layout->setLayoutType(static_cast<Layout::Type>(random() % 4));
                layout->setLoopFocus(chance(50));
                layout->setPassFocusToChild(chance(80));
                // The order in which the two arguments are evaluated is left to the compiler, so
                // another one may build other trees from the same seed.
                layout->setContentSize(Size(static_cast<float>(random() % 100), static_cast<float>(random() % 100)));
                layouts.push_back(layout);
                widget = layout;
            }
            else
            {
                widget = box(Vec2(static_cast<float>(random() % 300), static_cast<float>(random() % 300)));
            }
            widget->setFocusEnabled(chance(75));
            parent->addChild(widget);
            all.push_back(widget);
        }
        root->setLayoutType(static_cast<Layout::Type>(random() % 4));
        root->setLoopFocus(chance(50));
        scene_->addChild(root);
        members.insert(all.begin(), all.end());

        for (int call = 0; call < 30; ++call)
        {
            // The start can be any member, the root and widgets that take no focus included. In
            // about 3 of 10 calls it does not ask for the focus first, so the focused widget may
            // be elsewhere.
            Widget* from = all[random() % all.size()];
            if (chance(70))
                from->requestFocus();
            const auto direction = static_cast<Direction>(random() % 4);
            Widget* next = from->findNextFocusedWidget(direction, from);
            // The set never holds null, so a search that returns nothing fails as well.
            EXPECT_TRUE(members.count(next) == 1) << "call " << call;
        }
        // Takes the focus off before the tree goes, so the next round does not start from a widget
        // of this one.
        Widget* focused = Widget::getCurrentFocusedWidget();
        if (focused)
            focused->setFocused(false);
        root->removeFromParent();
    }
}

} // namespace
} // namespace e2d::test
