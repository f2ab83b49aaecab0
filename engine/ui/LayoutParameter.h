#pragma once

#include "core/Ref.h"

#include <string>

namespace e2d::ui {

// Space kept around a child by the layout managers, in points.
struct Margin
{
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const Margin& other) const { return !(*this == other); }

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// How a child of a layout is placed: margins for every kind; subclasses add gravity or alignment.
class LayoutParameter : public Ref
{
public:
    enum class Type
    {
        NONE = 0,
        LINEAR = 1,
        RELATIVE = 2,
    };

    static LayoutParameter* create();

    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    Type getLayoutType() const { return layoutParameterType_; }

protected:
    LayoutParameter() = default;

    Margin margin_;
    Type layoutParameterType_ = Type::NONE;
};

// The gravity of a child in a vertical or horizontal line.
class LinearLayoutParameter : public LayoutParameter
{
public:
    enum class LinearGravity
    {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    static LinearLayoutParameter* create();

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    void setGravity(LinearGravity gravity) { linearGravity_ = gravity; }
    LinearGravity getGravity() const { return linearGravity_; }

protected:
    LinearLayoutParameter() { layoutParameterType_ = Type::LINEAR; }

    LinearGravity linearGravity_ = LinearGravity::NONE;
};

// Placement against the layout or against a named sibling.
class RelativeLayoutParameter : public LayoutParameter
{
public:
    enum class RelativeAlign
    {
        NONE = 0,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    static RelativeLayoutParameter* create();

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    void setAlign(RelativeAlign align) { relativeAlign_ = align; }
    RelativeAlign getAlign() const { return relativeAlign_; }
    void setRelativeToWidgetName(const std::string& name) { relativeWidgetName_ = name; }
    const std::string& getRelativeToWidgetName() const { return relativeWidgetName_; }
    void setRelativeName(const std::string& name) { relativeLayoutName_ = name; }
    const std::string& getRelativeName() const { return relativeLayoutName_; }

    // Set by the relative manager once the child has its position in the current pass.
    void setPlaced(bool placed) { put_ = placed; }
    bool isPlaced() const { return put_; }

protected:
    RelativeLayoutParameter() { layoutParameterType_ = Type::RELATIVE; }

    RelativeAlign relativeAlign_ = RelativeAlign::NONE;
    std::string relativeWidgetName_;
    std::string relativeLayoutName_;
    bool put_ = false;
};

// Implemented by widgets: the parameter of the type their layout asks for.
class LayoutParameterProtocol
{
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

} // namespace e2d::ui
