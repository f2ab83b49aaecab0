#include "ui/Widget.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventFocus.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"

#include <new>

namespace e2d::ui {

namespace {

float ratio(float value, float whole)
{
    return whole > 0.0f ? value / whole : 0.0f;
}

} // namespace

Widget* Widget::focusedWidget_ = nullptr;

Widget* Widget::create()
{
    auto* widget = new (std::nothrow) Widget();
    return autoreleaseIfInitialized(widget, widget && widget->init());
}

Widget::~Widget()
{
    setTouchEnabled(false);
    if (focusedWidget_ == this)
        focusedWidget_ = nullptr;
}

std::string Widget::getDescription() const
{
    return "Widget";
}

bool Widget::init()
{
    if (!ProtectedNode::init())
        return false;
    initRenderer();
    setBright(true);
    onFocusChanged = [this](Widget* losing, Widget* getting) { onFocusChange(losing, getting); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    return true;
}

// ---- scale and flipping

void Widget::setScaleX(float scaleX)
{
    ProtectedNode::setScaleX(flippedX_ ? -scaleX : scaleX);
}

float Widget::getScaleX() const
{
    return flippedX_ ? -scaleX_ : scaleX_;
}

void Widget::setScaleY(float scaleY)
{
    ProtectedNode::setScaleY(flippedY_ ? -scaleY : scaleY);
}

float Widget::getScaleY() const
{
    return flippedY_ ? -scaleY_ : scaleY_;
}

void Widget::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
    ProtectedNode::setScaleZ(scale);
}

float Widget::getScale() const
{
    return getScaleX();
}

void Widget::setScaleXY(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Widget::setFlippedX(bool flippedX)
{
    const float scale = getScaleX();
    flippedX_ = flippedX;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flippedY)
{
    const float scale = getScaleY();
    flippedY_ = flippedY;
    setScaleY(scale);
}

// ---- states

void Widget::setEnabled(bool enabled)
{
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    bright_ = bright;
    if (bright_)
    {
        brightStyle_ = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    }
    else
    {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (brightStyle_ == style)
        return;
    brightStyle_ = style;
    if (style == BrightStyle::NORMAL)
        onPressStateChangedToNormal();
    else if (style == BrightStyle::HIGHLIGHT)
        onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    if (bright_)
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    if (touchEnabled_)
    {
        touchListener_ = EventListenerTouchOneByOne::create();
        touchListener_->retain();
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
    }
    else if (touchListener_)
    {
        getEventDispatcher()->removeEventListener(touchListener_);
        safeReleaseNull(touchListener_);
    }
}

bool Widget::isSwallowTouches() const
{
    return touchListener_ && touchListener_->isSwallowTouches();
}

void Widget::setSwallowTouches(bool swallow)
{
    if (touchListener_)
        touchListener_->setSwallowTouches(swallow);
}

void Widget::addTouchEventListener(Ref* target, SEL_TouchEvent selector)
{
    touchEventListener_ = target;
    touchEventSelector_ = selector;
}

// ---- sizes and positions

void Widget::setContentSize(const Size& contentSize)
{
    ProtectedNode::setContentSize(contentSize);
    customSize_ = contentSize;
    if (!unifySize_ && ignoreSize_)
        ProtectedNode::setContentSize(getVirtualRendererSize());
    if (!usingLayoutComponent_ && running_)
    {
        Widget* widgetParent = getWidgetParent();
        const Size parentSize = widgetParent ? widgetParent->getContentSize()
                                : parent_     ? parent_->getContentSize()
                                              : Size();
        sizePercent_ = Vec2(ratio(customSize_.width, parentSize.width), ratio(customSize_.height, parentSize.height));
    }
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent)
{
    if (usingLayoutComponent_)
    {
        if (LayoutComponent* component = LayoutComponent::bindLayoutComponent(this))
        {
            component->setUsingPercentContentSize(true);
            component->setPercentContentSize(percent);
            component->refreshLayout();
        }
        return;
    }
    sizePercent_ = percent;
    Size size = customSize_;
    if (running_)
    {
        Widget* widgetParent = getWidgetParent();
        const Size parentSize = widgetParent ? widgetParent->getContentSize()
                                : parent_     ? parent_->getContentSize()
                                              : Size();
        size = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    if (ignoreSize_)
        ProtectedNode::setContentSize(getVirtualRendererSize());
    else
        ProtectedNode::setContentSize(size);
    customSize_ = size;
    onSizeChanged();
}

void Widget::setPosition(const Vec2& position)
{
    if (!usingLayoutComponent_ && running_)
    {
        Widget* widgetParent = getWidgetParent();
        if (widgetParent && widgetParent->getContentSize().width > 0.0f &&
            widgetParent->getContentSize().height > 0.0f)
        {
            const Size& parentSize = widgetParent->getContentSize();
            positionPercent_ = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        }
        else
        {
            positionPercent_ = Vec2::ZERO;
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent)
{
    positionPercent_ = percent;
    if (running_)
    {
        Widget* widgetParent = getWidgetParent();
        if (widgetParent)
        {
            const Size& parentSize = widgetParent->getContentSize();
            setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    if (unifySize_)
    {
        setContentSize(customSize_);
        return;
    }
    if (ignoreSize_ == ignore)
        return;
    ignoreSize_ = ignore;
    if (ignoreSize_)
        ProtectedNode::setContentSize(getVirtualRendererSize());
    else
        ProtectedNode::setContentSize(customSize_);
    onSizeChanged();
}

void Widget::updateSizeAndPosition()
{
    updateSizeAndPosition(parent_ ? parent_->getContentSize() : Size());
}

void Widget::updateSizeAndPosition(const Size& parentSize)
{
    switch (sizeType_)
    {
    case SizeType::ABSOLUTE:
        ProtectedNode::setContentSize(ignoreSize_ ? getVirtualRendererSize() : customSize_);
        sizePercent_ = Vec2(ratio(customSize_.width, parentSize.width), ratio(customSize_.height, parentSize.height));
        break;
    case SizeType::PERCENT:
    {
        const Size size(parentSize.width * sizePercent_.x, parentSize.height * sizePercent_.y);
        ProtectedNode::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
        customSize_ = size;
        break;
    }
    }
    onSizeChanged();

    Vec2 position = getPosition();
    switch (positionType_)
    {
    case PositionType::ABSOLUTE:
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f)
            positionPercent_ = Vec2::ZERO;
        else
            positionPercent_ = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        break;
    case PositionType::PERCENT:
        position = Vec2(parentSize.width * positionPercent_.x, parentSize.height * positionPercent_.y);
        break;
    }
    setPosition(position);
}

void Widget::onSizeChanged()
{
    if (usingLayoutComponent_)
        return;
    for (Node* child : getChildren())
    {
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition(getContentSize());
    }
}

float Widget::getLeftBoundary() const
{
    return getPosition().x - getAnchorPoint().x * getContentSize().width;
}

float Widget::getBottomBoundary() const
{
    return getPosition().y - getAnchorPoint().y * getContentSize().height;
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + getContentSize().width;
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + getContentSize().height;
}

// ---- life cycle

void Widget::onEnter()
{
    if (!usingLayoutComponent_)
        updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_)
        return;
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// ---- touches

Widget* Widget::getWidgetParent() const
{
    return dynamic_cast<Widget*>(parent_);
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    const Vec2 point = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return point.x >= 0.0f && point.x <= size.width && point.y >= 0.0f && point.y <= size.height;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint)
{
    affectByClipping_ = false;
    Widget* from = this;
    while (true)
    {
        Layout* clippingParent = nullptr;
        for (Widget* parent = from->getWidgetParent(); parent; parent = parent->getWidgetParent())
        {
            auto* layout = dynamic_cast<Layout*>(parent);
            if (layout && layout->isClippingEnabled())
            {
                clippingParent = layout;
                break;
            }
        }
        if (!clippingParent)
            return true;
        affectByClipping_ = true;
        if (!clippingParent->hitTest(worldPoint))
            return false;
        from = clippingParent;
    }
}

// Every widget above, not only the ones reached by skipping levels: a disabled widget anywhere
// above refuses the touch.
bool Widget::isAncestorsEnabled() const
{
    for (const Node* node = parent_; node; node = node->getParentConst())
    {
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && !widget->isEnabled())
            return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const
{
    for (const Node* node = parent_; node; node = node->getParentConst())
    {
        if (!node->isVisible())
            return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/)
{
    hitted_ = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible())
    {
        touchBeganPosition_ = touch->getLocation();
        hitted_ = hitTest(touchBeganPosition_) && isClippingParentContainsPoint(touchBeganPosition_);
    }
    if (!hitted_)
        return false;
    setHighlighted(true);
    if (propagateTouchEvents_)
    {
        if (Widget* widgetParent = getWidgetParent())
            widgetParent->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    }
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/)
{
    touchMovePosition_ = touch->getLocation();
    setHighlighted(hitTest(touchMovePosition_));
    if (propagateTouchEvents_)
    {
        if (Widget* widgetParent = getWidgetParent())
            widgetParent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    }
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/)
{
    touchEndPosition_ = touch->getLocation();
    if (propagateTouchEvents_)
    {
        if (Widget* widgetParent = getWidgetParent())
            widgetParent->interceptTouchEvent(TouchEventType::ENDED, this, touch);
    }
    const bool highlighted = highlighted_;
    setHighlighted(false);
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* widgetParent = getWidgetParent())
        widgetParent->interceptTouchEvent(event, sender, touch);
}

void Widget::sendTouchEvent(TouchEventType type)
{
    // A callback may remove the widget; keep it alive until the callbacks are done.
    retain();
    if (touchEventCallback_)
        touchEventCallback_(this, type);
    if (touchEventListener_ && touchEventSelector_)
        (touchEventListener_->*touchEventSelector_)(this, type);
    release();
}

void Widget::pushDownEvent()
{
    sendTouchEvent(TouchEventType::BEGAN);
}

void Widget::moveEvent()
{
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::releaseUpEvent()
{
    retain();
    sendTouchEvent(TouchEventType::ENDED);
    if (clickEventListener_)
        clickEventListener_(this);
    release();
}

void Widget::cancelUpEvent()
{
    sendTouchEvent(TouchEventType::CANCELED);
}

// ---- layout parameters

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter)
        return;
    layoutParameterDictionary_.insert(static_cast<int>(parameter->getLayoutType()), parameter);
    layoutParameterType_ = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const
{
    return getLayoutParameterOfType(layoutParameterType_);
}

LayoutParameter* Widget::getLayoutParameterOfType(LayoutParameter::Type type) const
{
    return layoutParameterDictionary_.at(static_cast<int>(type));
}

// ---- cloning

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (!copy)
        return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren())
    {
        if (auto* widget = dynamic_cast<Widget*>(child))
        {
            if (Widget* copy = widget->clone())
                addChild(copy);
        }
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isWishedVisible());
    bright_ = model->bright_;
    if (bright_)
    {
        brightStyle_ = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    }
    else
    {
        onPressStateChangedToDisabled();
    }
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    ignoreSize_ = model->ignoreSize_;
    ProtectedNode::setContentSize(model->getContentSize());
    customSize_ = model->customSize_;
    sizeType_ = model->sizeType_;
    sizePercent_ = model->sizePercent_;
    positionType_ = model->positionType_;
    positionPercent_ = model->positionPercent_;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    touchEventCallback_ = model->touchEventCallback_;
    touchEventListener_ = model->touchEventListener_;
    touchEventSelector_ = model->touchEventSelector_;
    clickEventListener_ = model->clickEventListener_;
    focused_ = model->focused_;
    focusEnabled_ = model->focusEnabled_;
    propagateTouchEvents_ = model->propagateTouchEvents_;
    copySpecialProperties(model);
    for (const auto& entry : model->layoutParameterDictionary_)
        setLayoutParameter(entry.second->clone());
    // The map has no order; the copy's current parameter is the source's, not the last one copied.
    if (!layoutParameterDictionary_.empty())
        layoutParameterType_ = model->layoutParameterType_;
}

// ---- focus

Widget* Widget::getCurrentFocusedWidget()
{
    return focusedWidget_;
}

void Widget::setFocused(bool focused)
{
    focused_ = focused;
    if (focused)
        focusedWidget_ = this;
    else if (focusedWidget_ == this)
        focusedWidget_ = nullptr;
}

void Widget::requestFocus()
{
    if (this == focusedWidget_)
        return;
    dispatchFocusEvent(focusedWidget_, this);
}

void Widget::onFocusChange(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    if (widgetLoseFocus)
        widgetLoseFocus->setFocused(false);
    if (widgetGetFocus)
        widgetGetFocus->setFocused(true);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    if (widgetLoseFocus && !widgetLoseFocus->isFocused())
        widgetLoseFocus = focusedWidget_;
    if (widgetGetFocus == widgetLoseFocus)
        return;
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (onNextFocusedWidget)
    {
        if (Widget* next = onNextFocusedWidget(direction))
        {
            dispatchFocusEvent(this, next);
            return next;
        }
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    if (!isFocused() && !currentLayout)
        return current;
    if (auto* parentLayout = dynamic_cast<Layout*>(parent_))
        return parentLayout->findNextFocusedWidget(direction, current);
    if (currentLayout)
        return currentLayout->findNextFocusedWidget(direction, current);
    return current;
}

} // namespace e2d::ui
