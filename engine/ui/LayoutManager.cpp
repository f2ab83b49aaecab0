/*
 * Places the widgets of a container in a row, in a column or relative to the container and to each
 * other. The linear managers make a single pass and carry a running boundary from one child to the
 * next. The relative manager makes several passes, since a widget can be placed only after the
 * sibling it refers to. Its helpers pass their results through members (the current widget, the
 * final position and the sibling's parameter), so one manager object can handle only one layout at
 * a time and the helpers depend on the order in which doLayout() calls them.
 */
#include "ui/LayoutManager.h"

#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

#include <new>

namespace e2d::ui {

namespace {

using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// Null when the child has no parameter of this kind, as dynamic_cast of null gives null; callers
// use that to skip the child.
LinearLayoutParameter* linearParameter(Widget* child)
{
    return dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameterOfType(LayoutParameter::Type::LINEAR));
}

RelativeLayoutParameter* relativeParameter(Widget* child)
{
    return dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameterOfType(LayoutParameter::Type::RELATIVE));
}

} // namespace

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create()
{
    // There is no init step to fail, hence the constant true.
    return autoreleaseIfInitialized(new (std::nothrow) LinearHorizontalLayoutManager(), true);
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size layoutSize = layout->getLayoutContentSize();
    // The x where the next child's left margin begins. It moves only when a child is placed, so
    // skipped nodes take up no room.
    float leftBoundary = 0.0f;
    for (Node* node : layout->getLayoutElements())
    {
        auto* child = dynamic_cast<Widget*>(node);
        LinearLayoutParameter* parameter = child ? linearParameter(child) : nullptr;
        if (!parameter)
            continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        const Margin& margin = parameter->getMargin();
        // The position is that of the anchor point, so the anchor's share of the width is added to
        // the left edge: boundary 0, margin 10, width 100 and anchor 0.5 give 60, and the child
        // spans 10 to 110.
        const float x = leftBoundary + ap.x * cs.width + margin.left;
        float y;
        switch (parameter->getGravity())
        {
        case Gravity::BOTTOM: y = ap.y * cs.height; break;
        // Centres the child whatever its anchor: in a height of 200, a child 40 high gets y 80
        // with anchor 0 and y 100 with anchor 0.5, covering 80 to 120 both times.
        case Gravity::CENTER_VERTICAL: y = layoutSize.height / 2.0f - (0.5f - ap.y) * cs.height; break;
        // Any other gravity, including ones meant for the vertical manager, aligns with the top.
        default: y = layoutSize.height - (1.0f - ap.y) * cs.height; break;
        }
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        // Must be read after setPosition(), because it depends on the child's new place.
        leftBoundary = child->getRightBoundary() + margin.right;
    }
}

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create()
{
    return autoreleaseIfInitialized(new (std::nothrow) LinearVerticalLayoutManager(), true);
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size layoutSize = layout->getLayoutContentSize();
    // Starts at the upper edge and moves down, so the first child in the list ends up on top.
    float topBoundary = layoutSize.height;
    for (Node* node : layout->getLayoutElements())
    {
        auto* child = dynamic_cast<Widget*>(node);
        LinearLayoutParameter* parameter = child ? linearParameter(child) : nullptr;
        if (!parameter)
            continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        const Margin& margin = parameter->getMargin();
        float x;
        switch (parameter->getGravity())
        {
        case Gravity::RIGHT: x = layoutSize.width - (1.0f - ap.x) * cs.width; break;
        case Gravity::CENTER_HORIZONTAL: x = layoutSize.width / 2.0f - (0.5f - ap.x) * cs.width; break;
        // Any gravity other than RIGHT and CENTER_HORIZONTAL aligns with the left.
        default: x = ap.x * cs.width; break;
        }
        x += margin.left;
        // With boundary 300, height 50, anchor 0.5 and top margin 10, y is 300 - 25 - 10 = 265.
        // The child's lower edge is then 240, and a bottom margin of 5 makes the next boundary
        // 235.
        const float y = topBoundary - (1.0f - ap.y) * cs.height - margin.top;
        child->setPosition(Vec2(x, y));
        topBoundary = child->getPosition().y - ap.y * cs.height - margin.bottom;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create()
{
    return autoreleaseIfInitialized(new (std::nothrow) RelativeLayoutManager(), true);
}

// Starts a run: it clears the placed flags left by the previous one, without which doLayout()
// would skip those widgets. Widgets without a relative parameter are counted as well, which only
// allows extra passes.
Vector<Widget*> RelativeLayoutManager::getAllWidgets(LayoutProtocol* layout)
{
    Vector<Widget*> widgets;
    for (Node* node : layout->getLayoutElements())
    {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child)
            continue;
        if (RelativeLayoutParameter* parameter = relativeParameter(child))
            parameter->setPlaced(false);
        ++unlayoutChildCount_;
        widgets.pushBack(child);
    }
    return widgets;
}

// Returns the sibling and, as a second result, leaves its parameter in relativeWidgetLP_. The
// widget must have a relative parameter, which doLayout() checks beforehand. If several siblings
// share the name, the first in the list wins.
Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget)
{
    // Reset first, so a failed search cannot leave the parameter of an earlier widget's sibling
    // behind.
    relativeWidgetLP_ = nullptr;
    RelativeLayoutParameter* parameter = relativeParameter(widget);
    const std::string& name = parameter->getRelativeToWidgetName();
    if (name.empty())
        return nullptr;
    for (Widget* sibling : widgetChildren_)
    {
        RelativeLayoutParameter* siblingParameter = relativeParameter(sibling);
        if (siblingParameter && siblingParameter->getRelativeName() == name)
        {
            relativeWidgetLP_ = siblingParameter;
            return sibling;
        }
    }
    return nullptr;
}

// Computes the position without margins. It returns false only while the named sibling is still
// unplaced, which tells doLayout() to try this widget again in a later pass.
bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout)
{
    const Vec2 ap = widget_->getAnchorPoint();
    const Size cs = widget_->getContentSize();
    finalPositionX_ = 0.0f;
    finalPositionY_ = 0.0f;
    Widget* relative = getRelativeWidget(widget_);
    const Size layoutSize = layout->getLayoutContentSize();
    const auto align = relativeParameter(widget_)->getAlign();
    const int value = static_cast<int>(align);
    // Relies on the numeric order of the enum: 10 to 21 are the twelve alignments to a sibling.
    // Renumbering them would break this test and the one in the default case. A name that matches
    // no sibling does not wait, since relative is null then.
    if (value >= 10 && value <= 21 && relative && !relativeWidgetLP_->isPlaced())
        return false;
    const float w = cs.width;
    const float h = cs.height;
    const float lw = layoutSize.width;
    const float lh = layoutSize.height;
    // These are references to the members, so each assignment below stores the result directly.
    float& x = finalPositionX_;
    float& y = finalPositionY_;
    switch (align)
    {
    // In these cases a left or bottom edge adds the anchor's share of the size, and a right or top
    // edge subtracts the rest. With a layout 400 wide, a widget 100 wide and anchor 0.5, left
    // gives 50, centre 200 and right 350.
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
        x = ap.x * w;
        y = lh - (1.0f - ap.y) * h;
        break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
        x = lw / 2.0f - (0.5f - ap.x) * w;
        y = lh - (1.0f - ap.y) * h;
        break;
    case Align::PARENT_TOP_RIGHT:
        x = lw - (1.0f - ap.x) * w;
        y = lh - (1.0f - ap.y) * h;
        break;
    case Align::PARENT_LEFT_CENTER_VERTICAL:
        x = ap.x * w;
        y = lh / 2.0f - (0.5f - ap.y) * h;
        break;
    case Align::CENTER_IN_PARENT:
        x = lw / 2.0f - (0.5f - ap.x) * w;
        y = lh / 2.0f - (0.5f - ap.y) * h;
        break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
        x = lw - (1.0f - ap.x) * w;
        y = lh / 2.0f - (0.5f - ap.y) * h;
        break;
    case Align::PARENT_LEFT_BOTTOM:
        x = ap.x * w;
        y = ap.y * h;
        break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
        x = lw / 2.0f - (0.5f - ap.x) * w;
        y = ap.y * h;
        break;
    case Align::PARENT_RIGHT_BOTTOM:
        x = lw - (1.0f - ap.x) * w;
        y = ap.y * h;
        break;
    default:
        // Without a sibling the position stays (0, 0) and the function still returns true, so the
        // widget counts as placed there.
        if (!relative || value > 21)
            break;
        {
            const float left = relative->getLeftBoundary();
            const float right = relative->getRightBoundary();
            const float bottom = relative->getBottomBoundary();
            const float top = relative->getTopBoundary();
            const float rw = relative->getContentSize().width;
            const float rh = relative->getContentSize().height;
            // Each name gives the side of the sibling first, then the edge or centre to line up
            // with. For a sibling with left 100, top 80 and width 60, a widget of 40 by 20 with
            // anchor 0.5 goes to (120, 90) for ABOVE_LEFTALIGN, its lower edge on 80, and to x =
            // 100 + 30 + 20 - 20 = 130 for ABOVE_CENTER.
            switch (align)
            {
            case Align::LOCATION_ABOVE_LEFTALIGN:
                x = left + ap.x * w;
                y = top + ap.y * h;
                break;
            case Align::LOCATION_ABOVE_CENTER:
                x = left + rw / 2.0f + ap.x * w - w / 2.0f;
                y = top + ap.y * h;
                break;
            case Align::LOCATION_ABOVE_RIGHTALIGN:
                x = right - (1.0f - ap.x) * w;
                y = top + ap.y * h;
                break;
            case Align::LOCATION_LEFT_OF_TOPALIGN:
                x = left - (1.0f - ap.x) * w;
                y = top - (1.0f - ap.y) * h;
                break;
            case Align::LOCATION_LEFT_OF_CENTER:
                x = left - (1.0f - ap.x) * w;
                y = bottom + rh / 2.0f + ap.y * h - h / 2.0f;
                break;
            case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
                x = left - (1.0f - ap.x) * w;
                y = bottom + ap.y * h;
                break;
            case Align::LOCATION_RIGHT_OF_TOPALIGN:
                x = right + ap.x * w;
                y = top - (1.0f - ap.y) * h;
                break;
            case Align::LOCATION_RIGHT_OF_CENTER:
                x = right + ap.x * w;
                y = bottom + rh / 2.0f + ap.y * h - h / 2.0f;
                break;
            case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
                x = right + ap.x * w;
                y = bottom + ap.y * h;
                break;
            case Align::LOCATION_BELOW_LEFTALIGN:
                x = left + ap.x * w;
                y = bottom - (1.0f - ap.y) * h;
                break;
            case Align::LOCATION_BELOW_CENTER:
                x = left + rw / 2.0f + ap.x * w - w / 2.0f;
                y = bottom - (1.0f - ap.y) * h;
                break;
            case Align::LOCATION_BELOW_RIGHTALIGN:
                x = right - (1.0f - ap.x) * w;
                y = bottom - (1.0f - ap.y) * h;
                break;
            default: break;
            }
        }
        break;
    }
    return true;
}

// Adds the margins to the position just computed, so it must run after a successful call of the
// function above and only once for each widget. Margins push inwards or away from the sibling:
// left and bottom add, right and top subtract.
void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign()
{
    RelativeLayoutParameter* parameter = relativeParameter(widget_);
    const Margin& m = parameter->getMargin();
    float& x = finalPositionX_;
    float& y = finalPositionY_;
    // Each alignment takes the margins on the sides it is pinned to: left or right, top or bottom.
    switch (parameter->getAlign())
    {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
    case Align::LOCATION_RIGHT_OF_TOPALIGN:
    case Align::LOCATION_BELOW_LEFTALIGN:
        x += m.left;
        y -= m.top;
        break;
    case Align::PARENT_TOP_RIGHT:
    case Align::LOCATION_LEFT_OF_TOPALIGN:
    case Align::LOCATION_BELOW_RIGHTALIGN:
        x -= m.right;
        y -= m.top;
        break;
    case Align::PARENT_LEFT_BOTTOM:
    case Align::LOCATION_ABOVE_LEFTALIGN:
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
        x += m.left;
        y += m.bottom;
        break;
    case Align::PARENT_RIGHT_BOTTOM:
    case Align::LOCATION_ABOVE_RIGHTALIGN:
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
        x -= m.right;
        y += m.bottom;
        break;
    // From here on one axis is centred and takes no margin; CENTER_IN_PARENT takes none at all.
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
    case Align::LOCATION_BELOW_CENTER: y -= m.top; break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
    case Align::LOCATION_ABOVE_CENTER: y += m.bottom; break;
    case Align::PARENT_LEFT_CENTER_VERTICAL:
    case Align::LOCATION_RIGHT_OF_CENTER: x += m.left; break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
    case Align::LOCATION_LEFT_OF_CENTER: x -= m.right; break;
    case Align::CENTER_IN_PARENT: break;
    default: break; // above 21: (0, 0) without margins
    }
}

// Allows as many passes as there are widgets, enough for the longest chain of references. With A
// placed against B and B against C, listed in that order, the passes place C, then B, then A.
// Widgets that refer to each other in a circle are never placed: they keep their old position, and
// the count still ends the loop.
void RelativeLayoutManager::doLayout(LayoutProtocol* layout)
{
    unlayoutChildCount_ = 0;
    widgetChildren_ = getAllWidgets(layout);
    while (unlayoutChildCount_ > 0)
    {
        for (Widget* child : widgetChildren_)
        {
            widget_ = child;
            RelativeLayoutParameter* parameter = relativeParameter(child);
            // The null test protects the helpers, which use the parameter unchecked. Skipping
            // placed widgets keeps their margins from being computed again.
            if (!parameter || parameter->isPlaced())
                continue;
            if (!calculateFinalPositionWithRelativeWidget(layout))
                continue;
            calculateFinalPositionWithRelativeAlign();
            child->setPosition(Vec2(finalPositionX_, finalPositionY_));
            // Set only after setPosition(), because widgets that wait for this one read its
            // boundaries as soon as the flag is up.
            parameter->setPlaced(true);
        }
        // Counts passes, not placed widgets: it drops by one even if this pass placed several or
        // none.
        --unlayoutChildCount_;
    }
    // Drops the pointers of this run, so that the manager does not hold on to widgets between
    // layouts.
    widget_ = nullptr;
    relativeWidgetLP_ = nullptr;
    widgetChildren_.clear();
}

} // namespace e2d::ui
