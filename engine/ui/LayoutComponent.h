#pragma once

#include "math/Vec2.h"
#include "scene/Component.h"

namespace e2d::ui {

// Keeps its owner's position and size in step with the owner's parent: stuck to an edge with a
// margin, centred, stretched between margins or placed and sized by percentages. Refreshing it
// refreshes the components of the owner's children, so a whole subtree follows.
class LayoutComponent : public Component
{
public:
    enum class HorizontalEdge
    {
        None = 0,
        Left = 1,
        Right = 2,
        Center = 3,
    };
    enum class VerticalEdge
    {
        None = 0,
        Bottom = 1,
        Top = 2,
        Center = 3,
    };

    static constexpr const char* kComponentName = "__ui_layout";

    static LayoutComponent* create();
    // The node's component, created and added on first use; null when it cannot be made.
    static LayoutComponent* bindLayoutComponent(Node* node);

    void setHorizontalEdge(HorizontalEdge edge) { horizontalEdge_ = edge; }
    HorizontalEdge getHorizontalEdge() const { return horizontalEdge_; }
    void setVerticalEdge(VerticalEdge edge) { verticalEdge_ = edge; }
    VerticalEdge getVerticalEdge() const { return verticalEdge_; }
    void setLeftMargin(float margin) { leftMargin_ = margin; }
    float getLeftMargin() const { return leftMargin_; }
    void setRightMargin(float margin) { rightMargin_ = margin; }
    float getRightMargin() const { return rightMargin_; }
    void setBottomMargin(float margin) { bottomMargin_ = margin; }
    float getBottomMargin() const { return bottomMargin_; }
    void setTopMargin(float margin) { topMargin_ = margin; }
    float getTopMargin() const { return topMargin_; }

    void setPositionPercentX(float percent) { positionPercentX_ = percent; }
    void setPositionPercentXEnabled(bool enabled) { usingPositionPercentX_ = enabled; }
    void setPositionPercentY(float percent) { positionPercentY_ = percent; }
    void setPositionPercentYEnabled(bool enabled) { usingPositionPercentY_ = enabled; }
    void setStretchWidthEnabled(bool enabled) { usingStretchWidth_ = enabled; }
    void setStretchHeightEnabled(bool enabled) { usingStretchHeight_ = enabled; }

    void setUsingPercentContentSize(bool enabled);
    void setPercentContentSize(const Vec2& percent);
    void setPercentWidth(float percent);
    float getPercentWidth() const { return percentWidth_; }
    void setPercentWidthEnabled(bool enabled) { usingPercentWidth_ = enabled; }
    void setPercentHeight(float percent);
    float getPercentHeight() const { return percentHeight_; }
    void setPercentHeightEnabled(bool enabled) { usingPercentHeight_ = enabled; }
    void setActiveEnabled(bool enabled) { actived_ = enabled; }
    void setPercentOnlyEnabled(bool enabled) { isPercentOnly_ = enabled; }

    // Places and sizes the owner against its parent, then refreshes the owner's children.
    void refreshLayout();

protected:
    LayoutComponent();

    void refreshHorizontalMargin();
    void refreshVerticalMargin();

    HorizontalEdge horizontalEdge_ = HorizontalEdge::None;
    VerticalEdge verticalEdge_ = VerticalEdge::None;
    float leftMargin_ = 0.0f;
    float rightMargin_ = 0.0f;
    float bottomMargin_ = 0.0f;
    float topMargin_ = 0.0f;
    bool usingPositionPercentX_ = false;
    float positionPercentX_ = 0.0f;
    bool usingPositionPercentY_ = false;
    float positionPercentY_ = 0.0f;
    bool usingStretchWidth_ = false;
    bool usingStretchHeight_ = false;
    float percentWidth_ = 0.0f;
    bool usingPercentWidth_ = false;
    float percentHeight_ = 0.0f;
    bool usingPercentHeight_ = false;
    bool actived_ = true;
    bool isPercentOnly_ = false;

    static bool refreshChildren_;
};

} // namespace e2d::ui
