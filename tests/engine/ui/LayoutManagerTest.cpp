/*
 * Runs layout passes over small sets of widgets and compares where each one lands. Tables of cases
 * describe the children with their size, anchor, margin, alignment and expected position, and one
 * shared function builds the layout, gives each widget a parameter that fits the layout type and
 * forces the pass. The linear cases show how each child starts where the previous one ended; the
 * relative cases cover the alignments and references between siblings. The last test checks the
 * parameters alone, without a layout.
 */
#include "ui/LayoutManager.h"

#include "UiFixture.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2d::test {
namespace {

using ui::Layout;
using ui::LinearLayoutParameter;
using ui::Margin;
using ui::RelativeLayoutParameter;
using ui::Widget;

struct Child
{
    Size size;
    Vec2 anchor;
    Margin margin;
    // A plain int because the two parameter classes have separate enums; run casts it to the one
    // that fits the layout type, so the same number means different things in different cases.
    int kind = 0; // gravity for the linear layouts, alignment for the relative one
    std::string name;
    std::string relativeTo;
    Vec2 start;    // position before the pass
    Vec2 expected; // position after it
};

struct Case
{
    const char* name;
    Layout::Type type;
    Size layoutSize;
    std::vector<Child> children; // in the order they are added
};

// Builds a new layout and its widgets from the case, runs the pass by hand and compares positions.
// The widgets are kept in the order they were added, so index i also finds the matching entry in
// children.
void run(const Case& c)
{
    SCOPED_TRACE(c.name);
    Layout* layout = Layout::create();
    layout->setContentSize(c.layoutSize);
    layout->setLayoutType(c.type);
    std::vector<Widget*> widgets;
    for (const Child& spec : c.children)
    {
        Widget* widget = Widget::create();
        // Turned off before the size is set, so that the widget keeps the case's size rather than
        // one adapted to its content.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(spec.size);
        widget->setAnchorPoint(spec.anchor);
        widget->setPosition(spec.start);
        if (c.type == Layout::Type::RELATIVE)
        {
            auto* parameter = RelativeLayoutParameter::create();
            parameter->setAlign(static_cast<RelativeLayoutParameter::RelativeAlign>(spec.kind));
            parameter->setRelativeName(spec.name);
            parameter->setRelativeToWidgetName(spec.relativeTo);
            parameter->setMargin(spec.margin);
            widget->setLayoutParameter(parameter);
        }
        else
        {
            auto* parameter = LinearLayoutParameter::create();
            parameter->setGravity(static_cast<LinearLayoutParameter::LinearGravity>(spec.kind));
            parameter->setMargin(spec.margin);
            widget->setLayoutParameter(parameter);
        }
        layout->addChild(widget);
        widgets.push_back(widget);
    }
    // Lays out at once. No frame is drawn here, and without this call the work would wait for the
    // next visit.
    layout->forceDoLayout();
    for (size_t i = 0; i < widgets.size(); ++i)
    {
        EXPECT_FLOAT_EQ(widgets[i]->getPosition().x, c.children[i].expected.x) << "child " << i;
        EXPECT_FLOAT_EQ(widgets[i]->getPosition().y, c.children[i].expected.y) << "child " << i;
    }
}

class LayoutManagerTest : public UiFixture
{
};

TEST_F(LayoutManagerTest, LinearLinesPlaceEachChildAfterThePrevious)
{
    // The margin order is left, top, right, bottom, unlike the margins array in the component
    // tests.
    const Margin m5(5, 0, 5, 0);
    const Margin tb(0, 3, 0, 4);
    const Vec2 mid(0.5f, 0.5f), zero(0, 0), one(1, 1);
    // In the first case child 1 has its left edge at 5, so its centre is at x = 15. It ends at 25,
    // and two margins of 5 put child 2 at 35; child 3 has its left edge at 65 and, anchored on the
    // right, x = 85. The top margin lowers a child even with bottom gravity (y = -2), and the left
    // margin pushes right even with right gravity: 200 - 40 + 7 = 167.
    const std::vector<Case> cases = {
        {"horizontal, margins 5 each side, any anchor",
         Layout::Type::HORIZONTAL,
         Size(300, 100),
         {{Size(20, 10), mid, m5, 0, "", "", {}, Vec2(15, 95)},
          {Size(20, 10), zero, m5, 0, "", "", {}, Vec2(35, 90)},
          {Size(20, 10), one, m5, 0, "", "", {}, Vec2(85, 100)}}},
        {"horizontal gravities",
         Layout::Type::HORIZONTAL,
         Size(300, 100),
         {{Size(20, 10), zero, Margin(0, 2, 0, 0), 4 /*BOTTOM*/, "", "", {}, Vec2(0, -2)},
          {Size(20, 10), zero, {}, 5 /*CENTER_VERTICAL*/, "", "", {}, Vec2(20, 45)},
          {Size(20, 10), mid, {}, 2 /*TOP*/, "", "", {}, Vec2(50, 95)}}},
        {"vertical, centred horizontally",
         Layout::Type::VERTICAL,
         Size(200, 300),
         {{Size(40, 20), mid, tb, 6 /*CENTER_HORIZONTAL*/, "", "", {}, Vec2(100, 287)},
          {Size(40, 20), zero, {}, 6, "", "", {}, Vec2(80, 253)}}},
        {"vertical gravities and left margin",
         Layout::Type::VERTICAL,
         Size(200, 300),
         {{Size(40, 20), zero, Margin(7, 0, 0, 0), 3 /*RIGHT*/, "", "", {}, Vec2(167, 280)},
          {Size(40, 20), mid, Margin(7, 0, 0, 0), 1 /*LEFT*/, "", "", {}, Vec2(27, 270)}}},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(LayoutManagerTest, RelativeAlignmentsPlaceAgainstTheLayoutOrTheSibling)
{
    // R: 40 x 30 at the layout's centre, so its boundaries are left 80, right 120, bottom 35,
    // top 65. The child: 20 x 10 around its centre, margins (1, 2, 3, 4), in a 200 x 100 layout.
    const Vec2 expected[] = {
        {11, 93},  {11, 93},  {100, 93}, {187, 93}, {11, 50},  {100, 50}, {187, 50}, {11, 9},
        {100, 9},  {187, 9},  {91, 74},  {100, 74}, {107, 74}, {67, 58},  {67, 50},  {67, 44},
        {131, 58}, {131, 50}, {131, 44}, {91, 28},  {100, 28}, {107, 28}, {0, 0},
    };
    // The alignment value is the index into expected. Value 1 is the layout's top left: x = 1 +
    // 10, y = 100 - 2 - 5 = 93. Value 10 sits above R, left sides level: x = 80 + 1 + 10 = 91, y =
    // 65 + 4 + 5 = 74. Value 16 sits right of R, tops level: x = 120 + 1 + 10 = 131, y = 65 - 2 -
    // 5 = 58. Value 22 gives (0, 0) with neither margin nor anchor offset added.
    for (int align = 0; align <= 22; ++align)
    {
        // Case keeps only a pointer to the name, so this string has to live until run returns.
        const std::string name = "align " + std::to_string(align);
        const Child sibling{Size(40, 30), Vec2(0, 0), {}, 5, "R", "", {}, Vec2(80, 35)};
        const Child child{Size(20, 10), Vec2(0.5f, 0.5f), Margin(1, 2, 3, 4), align, "", "R", Vec2(50, 50),
                          expected[align]};
        // The child comes first, so the alignments against R wait one pass for it.
        run({name.c_str(), Layout::Type::RELATIVE, Size(200, 100), {child, sibling}});
    }
}

TEST_F(LayoutManagerTest, RelativeReferencesResolveInPassesOrStay)
{
    const Vec2 zero(0, 0);
    const int rightOfTop = 16;
    // In the chain, A goes to (0, 90), B starts at A's right side, x = 10, and C at B's, x = 20.
    // Each child refers to one added after it, so a single walk in that order cannot settle them
    // all. X and Y wait for each other and keep their starting points. For the unknown name only
    // the left and top margins count: x = 0 + 1, y = 0 - 2.
    const std::vector<Case> cases = {
        {"chain A <- B <- C added in reverse",
         Layout::Type::RELATIVE,
         Size(100, 100),
         {{Size(10, 10), zero, {}, rightOfTop, "C", "B", Vec2(50, 50), Vec2(20, 90)},
          {Size(10, 10), zero, {}, rightOfTop, "B", "A", Vec2(50, 50), Vec2(10, 90)},
          {Size(10, 10), zero, {}, 1 /*PARENT_TOP_LEFT*/, "A", "", Vec2(50, 50), Vec2(0, 90)}}},
        {"mutual references stay in place",
         Layout::Type::RELATIVE,
         Size(100, 100),
         {{Size(10, 10), zero, {}, rightOfTop, "X", "Y", Vec2(5, 6), Vec2(5, 6)},
          {Size(10, 10), zero, {}, rightOfTop, "Y", "X", Vec2(7, 8), Vec2(7, 8)}}},
        {"a missing sibling gives (0, 0) plus the margins",
         Layout::Type::RELATIVE,
         Size(100, 100),
         {{Size(10, 10), zero, Margin(1, 2, 3, 4), rightOfTop, "", "ghost", Vec2(50, 50), Vec2(1, -2)}}},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(LayoutManagerTest, ParametersCloneWithTheirKind)
{
    auto* relative = RelativeLayoutParameter::create();
    relative->setAlign(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_CENTER);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("you");
    relative->setMargin(Margin(1, 2, 3, 4));
    // The cast shows that the clone has the concrete relative type, not just the common base.
    auto* copy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAlign(), RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_CENTER);
    EXPECT_EQ(copy->getRelativeName(), "me");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "you");
    EXPECT_EQ(copy->getMargin(), Margin(1, 2, 3, 4));

    // A linear parameter takes only the margin from a relative source.
    auto* linear = LinearLayoutParameter::create();
    linear->copyProperties(relative);
    EXPECT_EQ(linear->getMargin(), Margin(1, 2, 3, 4));
    // The relative source has no gravity to give, so the linear parameter keeps its default.
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::NONE);
}

} // namespace
} // namespace e2d::test
