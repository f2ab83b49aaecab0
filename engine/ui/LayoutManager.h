#pragma once

#include "core/Ref.h"
#include "core/Vector.h"
#include "math/Size.h"
#include "ui/Widget.h"

#include <cstdint>

namespace e2d::ui {

class RelativeLayoutParameter;

// What a layout manager sees of the layout it arranges.
class LayoutProtocol
{
public:
    virtual ~LayoutProtocol() = default;
    virtual class LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

// Positions the widget children of a layout from their layout parameters; sizes stay as they are.
// Made afresh for each layout pass.
class LayoutManager : public Ref
{
public:
    virtual void doLayout(LayoutProtocol* layout) = 0;

protected:
    LayoutManager() = default;
};

// Children in a row from the left edge, each after the previous one's right boundary.
class LinearHorizontalLayoutManager : public LayoutManager
{
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

protected:
    LinearHorizontalLayoutManager() = default;
};

// Children in a column from the top edge down.
class LinearVerticalLayoutManager : public LayoutManager
{
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

protected:
    LinearVerticalLayoutManager() = default;
};

// Children against the layout or against named siblings, in as many passes as there are
// children; a child whose reference can never be placed stays where it was.
class RelativeLayoutManager : public LayoutManager
{
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

protected:
    RelativeLayoutManager() = default;

private:
    Vector<Widget*> getAllWidgets(LayoutProtocol* layout);
    Widget* getRelativeWidget(Widget* widget);
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();

    int64_t unlayoutChildCount_ = 0;
    Vector<Widget*> widgetChildren_; // retained for one pass
    Widget* widget_ = nullptr;       // not retained; one of widgetChildren_
    float finalPositionX_ = 0.0f;
    float finalPositionY_ = 0.0f;
    RelativeLayoutParameter* relativeWidgetLP_ = nullptr; // not retained; R's parameter
};

} // namespace e2d::ui
