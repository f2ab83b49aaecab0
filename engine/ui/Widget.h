#pragma once

#include "core/Map.h"
#include "math/Vec2.h"
#include "scene/ProtectedNode.h"
#include "ui/LayoutParameter.h"

#include <functional>
#include <string>

namespace e2d {
class EventListenerTouchOneByOne;
class Touch;
class Event;
} // namespace e2d

namespace e2d::ui {

class LayoutComponent;

// The base of the ui widgets: a protected node that takes touches through its own swallowing
// listener, keeps absolute or percent sizes and positions, layout parameters by type and focus
// state. Retains its touch listener (while touch is enabled) and its layout parameters.
class Widget : public ProtectedNode, public LayoutParameterProtocol
{
public:
    enum class FocusDirection
    {
        LEFT = 0,
        RIGHT = 1,
        UP = 2,
        DOWN = 3,
    };
    enum class PositionType
    {
        ABSOLUTE = 0,
        PERCENT = 1,
    };
    enum class SizeType
    {
        ABSOLUTE = 0,
        PERCENT = 1,
    };
    enum class TouchEventType
    {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELED = 3,
    };
    enum class BrightStyle
    {
        NONE = -1,
        NORMAL = 0,
        HIGHLIGHT = 1,
    };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;
    using SEL_TouchEvent = void (Ref::*)(Ref*, TouchEventType);

    static Widget* create();
    ~Widget() override;

    std::string getDescription() const override;
    bool init() override;

    // Scale: while flipped the stored node scale is negated; the getters return it unsigned.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScaleXY(float scaleX, float scaleY) override;

    void setPosition(const Vec2& position) override;
    void setContentSize(const Size& contentSize) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isSwallowTouches() const;
    void setSwallowTouches(bool swallow);
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { touchEventCallback_ = callback; }
    // The legacy form: target is not retained.
    void addTouchEventListener(Ref* target, SEL_TouchEvent selector);
    void addClickEventListener(const ccWidgetClickCallback& callback) { clickEventListener_ = callback; }
    virtual void addEventCallback(const ccWidgetEventCallback& callback) { eventCallback_ = callback; }

    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return flippedX_; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return flippedY_; }

    virtual void setSize(const Size& size) { setContentSize(size); }
    virtual void setSizePercent(const Vec2& percent);
    virtual const Size& getSize() const { return getContentSize(); }
    const Size& getCustomSize() const { return customSize_; }
    const Vec2& getSizePercent() const { return sizePercent_; }
    void setSizeType(SizeType type) { sizeType_ = type; }
    SizeType getSizeType() const { return sizeType_; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return positionPercent_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // Recomputes the percent or absolute size and position against a new parent size.
    void updateSizeAndPosition(const Size& parentSize);
    void updateSizeAndPosition();

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // The world point converted to node space lies in the content rectangle, edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether the point lies inside every clipping layout above the widget.
    bool isClippingParentContainsPoint(const Vec2& worldPoint);
    bool isAffectByClipping() const { return affectByClipping_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // Null is ignored; otherwise stored under its type, which becomes the widget's parameter type.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;
    LayoutParameter* getLayoutParameterOfType(LayoutParameter::Type type) const;

    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setUnifySizeEnabled(bool enabled) { unifySize_ = enabled; }
    void setLayoutComponentEnabled(bool enabled) { usingLayoutComponent_ = enabled; }
    bool isLayoutComponentEnabled() const { return usingLayoutComponent_; }

    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    Widget* getWidgetParent() const;

    void setActionTag(int tag) { actionTag_ = tag; }
    int getActionTag() const { return actionTag_; }
    void setCallbackType(const std::string& type) { callbackType_ = type; }
    const std::string& getCallbackType() const { return callbackType_; }
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }

    // A new widget of the same class with this one's properties and clones of its widget children.
    Widget* clone();

    // Called by the widget that took a touch on its widget parent; passes it up by default.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // Focus.
    using ccWidgetFocusChangedCallback = std::function<void(Widget*, Widget*)>;
    using ccWidgetNextFocusCallback = std::function<Widget*(FocusDirection)>;
    bool isFocused() const { return focused_; }
    void setFocused(bool focused);
    bool isFocusEnabled() const { return focusEnabled_; }
    void setFocusEnabled(bool enabled) { focusEnabled_ = enabled; }
    // The next widget to focus in the direction, or this one when none can take it.
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    // Moves focus from widgetLoseFocus to widgetGetFocus and tells the event dispatcher.
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void requestFocus();
    static Widget* getCurrentFocusedWidget();
    ccWidgetFocusChangedCallback onFocusChanged;
    ccWidgetNextFocusCallback onNextFocusedWidget;

protected:
    Widget() = default;

    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);

    void pushDownEvent();
    void moveEvent();
    void sendTouchEvent(TouchEventType type);
    void onFocusChange(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    bool isAncestorsEnabled() const;
    bool isAncestorsVisible() const;

    bool usingLayoutComponent_ = false;
    bool unifySize_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool affectByClipping_ = false;
    bool ignoreSize_ = false;
    bool propagateTouchEvents_ = true;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    SizeType sizeType_ = SizeType::ABSOLUTE;
    PositionType positionType_ = PositionType::ABSOLUTE;
    int actionTag_ = 0;
    Size customSize_;
    Vec2 sizePercent_;
    Vec2 positionPercent_;
    bool hitted_ = false;
    EventListenerTouchOneByOne* touchListener_ = nullptr; // retained while touch is enabled
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    Map<int, LayoutParameter*> layoutParameterDictionary_; // retained
    LayoutParameter::Type layoutParameterType_ = LayoutParameter::Type::NONE;
    bool focused_ = false;
    bool focusEnabled_ = true;
    Ref* touchEventListener_ = nullptr; // not retained
    SEL_TouchEvent touchEventSelector_ = nullptr;
    ccWidgetTouchCallback touchEventCallback_;
    ccWidgetClickCallback clickEventListener_;
    ccWidgetEventCallback eventCallback_;
    std::string callbackType_;
    std::string callbackName_;

    static Widget* focusedWidget_; // not retained; cleared by its destructor
};

} // namespace e2d::ui
