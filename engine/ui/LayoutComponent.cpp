/*
 * Recomputes a node's position and size from its parent's size, using margins, percentages and an
 * edge choice for each axis. Most setters only store a value, and refreshLayout() applies them
 * together; the percent size setters also resize the owner at once and derive its margins again. A
 * refresh writes the owner first and then calls the components of its children, so sizes flow from
 * parent to child down the tree. The static refreshChildren_ switches that descent on or off for
 * all components.
 */
#include "ui/LayoutComponent.h"

#include "scene/Node.h"
#include "ui/Layout.h"
#include "ui/PageView.h"

#include <algorithm>
#include <new>

namespace e2d::ui {

namespace {

// Children without a layout component are passed over, and this walk does not look below them.
void refreshChildrenOf(Node* node)
{
    for (Node* child : node->getChildren())
    {
        auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kComponentName));
        if (component && child->getParent())
            component->refreshLayout();
    }
}

} // namespace

bool LayoutComponent::refreshChildren_ = true;

LayoutComponent::LayoutComponent()
{
    // Lookups go by this name, so without it bindLayoutComponent() would not find a component it
    // had added before.
    name_ = kComponentName;
}

LayoutComponent* LayoutComponent::create()
{
    auto* component = new (std::nothrow) LayoutComponent();
    // The && keeps init() from being called on null when the allocation fails.
    return autoreleaseIfInitialized(component, component && component->init());
}

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node)
{
    if (!node)
        return nullptr;
    // Binding twice yields the same component. The cast also rejects a component of another class
    // stored under this name.
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(kComponentName)))
        return existing;
    LayoutComponent* component = create();
    if (component && node->addComponent(component))
        return component;
    return nullptr;
}

void LayoutComponent::setUsingPercentContentSize(bool enabled)
{
    // Only the flags change here; the owner keeps its size until the next refreshLayout().
    usingPercentWidth_ = enabled;
    usingPercentHeight_ = enabled;
}

void LayoutComponent::setPercentContentSize(const Vec2& percent)
{
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

void LayoutComponent::setPercentWidth(float percent)
{
    // The percentage is a fraction: 0.25 of a parent 400 wide gives 100. It is stored even without
    // an owner or parent, so that a later refresh can use it, and is applied here whether or not
    // usingPercentWidth_ is set.
    percentWidth_ = percent;
    Node* parent = owner_ ? owner_->getParent() : nullptr;
    if (!parent)
        return;
    Size size = owner_->getContentSize();
    size.width = parent->getContentSize().width * percent;
    owner_->setContentSize(size);
    // Must follow setContentSize(), since the margins are computed from the owner's new width.
    // Stale margins would move the owner at the next refresh.
    refreshHorizontalMargin();
}

void LayoutComponent::setPercentHeight(float percent)
{
    percentHeight_ = percent;
    Node* parent = owner_ ? owner_->getParent() : nullptr;
    if (!parent)
        return;
    Size size = owner_->getContentSize();
    size.height = parent->getContentSize().height * percent;
    owner_->setContentSize(size);
    refreshVerticalMargin();
}

// Reads the margins back from where the owner stands now, so that left margin, width and right
// margin add up to the parent's width. With a parent 400 wide, x 150, anchor 0.5 and width 100,
// left is 100 and right is 200.
void LayoutComponent::refreshHorizontalMargin()
{
    Node* parent = owner_ ? owner_->getParent() : nullptr;
    if (!parent)
        return;
    const float x = owner_->getPosition().x;
    const float ax = owner_->getAnchorPoint().x;
    const float width = owner_->getContentSize().width;
    leftMargin_ = x - ax * width;
    rightMargin_ = parent->getContentSize().width - (x + (1.0f - ax) * width);
}

void LayoutComponent::refreshVerticalMargin()
{
    Node* parent = owner_ ? owner_->getParent() : nullptr;
    if (!parent)
        return;
    const float y = owner_->getPosition().y;
    const float ay = owner_->getAnchorPoint().y;
    const float height = owner_->getContentSize().height;
    bottomMargin_ = y - ay * height;
    topMargin_ = parent->getContentSize().height - (y + (1.0f - ay) * height);
}

// Works on local copies and writes them back once at the end, each axis on its own. An inactive
// component, or one without owner or parent, returns early and so leaves its children unrefreshed
// too.
void LayoutComponent::refreshLayout()
{
    if (!actived_ || !owner_)
        return;
    Node* parent = owner_->getParent();
    if (!parent)
        return;
    const Size parentSize = parent->getContentSize();
    const Vec2 anchor = owner_->getAnchorPoint();
    Vec2 position = owner_->getPosition();
    Size size = owner_->getContentSize();

    switch (horizontalEdge_)
    {
    case HorizontalEdge::None:
        // With no edge, stretching means a percentage width that keeps the left margin.
        // Percent-only mode turns that off but still honours the percentages in the else branch;
        // with any edge set it leaves this axis unchanged.
        if (usingStretchWidth_ && !isPercentOnly_)
        {
            size.width = parentSize.width * percentWidth_;
            position.x = leftMargin_ + size.width * anchor.x;
        }
        else
        {
            if (usingPositionPercentX_)
                position.x = parentSize.width * positionPercentX_;
            if (usingPercentWidth_)
                size.width = parentSize.width * percentWidth_;
        }
        break;
    case HorizontalEdge::Left:
        if (isPercentOnly_)
            break;
        if (usingPercentWidth_ || usingStretchWidth_)
            size.width = parentSize.width * percentWidth_;
        position.x = leftMargin_ + size.width * anchor.x;
        break;
    case HorizontalEdge::Right:
        if (isPercentOnly_)
            break;
        if (usingPercentWidth_ || usingStretchWidth_)
            size.width = parentSize.width * percentWidth_;
        // Measured from the parent's right side, after the width is final: parent 400, margin 20,
        // width 100 and anchor 0.5 give 400 - (20 + 50) = 330.
        position.x = parentSize.width - (rightMargin_ + (1.0f - anchor.x) * size.width);
        break;
    case HorizontalEdge::Center:
        if (isPercentOnly_)
            break;
        if (usingStretchWidth_)
        {
            // Both margins are held and percentWidth_ is ignored. The clamp covers margins wider
            // than the parent: 400 - 250 - 200 would be -50 and becomes 0.
            size.width = std::max(0.0f, parentSize.width - leftMargin_ - rightMargin_);
            position.x = leftMargin_ + size.width * anchor.x;
        }
        else
        {
            if (usingPercentWidth_)
                size.width = parentSize.width * percentWidth_;
            // Uses the position percentage even when usingPositionPercentX_ is off, so the owner
            // is centred only if that value is 0.5 and its anchor is in the middle.
            position.x = parentSize.width * positionPercentX_;
        }
        break;
    }

    // Same rules as the horizontal switch, with Bottom in the role of Left and Top in that of
    // Right, because y grows upwards.
    switch (verticalEdge_)
    {
    case VerticalEdge::None:
        if (usingStretchHeight_ && !isPercentOnly_)
        {
            size.height = parentSize.height * percentHeight_;
            position.y = bottomMargin_ + size.height * anchor.y;
        }
        else
        {
            if (usingPositionPercentY_)
                position.y = parentSize.height * positionPercentY_;
            if (usingPercentHeight_)
                size.height = parentSize.height * percentHeight_;
        }
        break;
    case VerticalEdge::Bottom:
        if (isPercentOnly_)
            break;
        if (usingPercentHeight_ || usingStretchHeight_)
            size.height = parentSize.height * percentHeight_;
        position.y = bottomMargin_ + size.height * anchor.y;
        break;
    case VerticalEdge::Top:
        if (isPercentOnly_)
            break;
        if (usingPercentHeight_ || usingStretchHeight_)
            size.height = parentSize.height * percentHeight_;
        position.y = parentSize.height - (topMargin_ + (1.0f - anchor.y) * size.height);
        break;
    case VerticalEdge::Center:
        if (isPercentOnly_)
            break;
        if (usingStretchHeight_)
        {
            size.height = std::max(0.0f, parentSize.height - topMargin_ - bottomMargin_);
            position.y = bottomMargin_ + size.height * anchor.y;
        }
        else
        {
            if (usingPercentHeight_)
                size.height = parentSize.height * percentHeight_;
            position.y = parentSize.height * positionPercentY_;
        }
        break;
    }

    owner_->setPosition(position);
    // Has to come before the children are refreshed, as they read this size as their parent's.
    owner_->setContentSize(size);

    if (!refreshChildren_)
        return;
    if (auto* pageView = dynamic_cast<PageView*>(owner_))
    {
        // The pages must have their final size before their contents are measured against them.
        // Only the children of each page are refreshed below, not a component on the page itself.
        pageView->forceDoLayout();
        for (Layout* page : pageView->getPages())
            refreshChildrenOf(page);
    }
    else
    {
        refreshChildrenOf(owner_);
    }
}

} // namespace e2d::ui
