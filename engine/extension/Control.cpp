/*
 * Gives touchable controls their flags, touch listener and event dispatch. init registers a
 * listener whose callbacks forward to the virtual onTouch methods, so a subclass handles touches
 * by overriding them. Registering a handler stores one Invocation per event bit in dispatchTable_,
 * and sending walks the bits of the set and invokes the matching lists. The flag setters end in
 * needsLayout, the hook where a subclass rebuilds its look.
 */
#include "extension/Control.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "math/Rect.h"

#include <new>
#include <vector>

namespace e2d::extension {
namespace {

// Only the nine defined event bits are ever looked at.
constexpr int kEventBitCount = 9;

} // namespace

// ---- Invocation

Invocation* Invocation::create(Ref* target, Control::Handler action, Control::EventType event)
{
    auto* invocation = new (std::nothrow) Invocation(target, action, event);
    if (invocation)
        invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender)
{
    if (!target_ || !action_)
        return;
    (target_->*action_)(sender, event_);
}

// ---- Control

Control::~Control()
{
    if (touchListener_)
        touchListener_->release();
}

bool Control::init()
{
    if (!Layer::init())
        return false;
    state_ = State::NORMAL;
    // Virtual on purpose: a subclass's overrides run here.
    setEnabled(true);
    // The listener does not exist yet, so overrides called from here must not rely on
    // touchListener_.
    setSelected(false);
    setHighlighted(false);

    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener)
        return false;
    listener->setSwallowTouches(true);
    // The callbacks hold a bare this, so they must not run once the control is destroyed.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // The member's own reference, given back in the destructor.
    listener->retain();
    touchListener_ = listener;
    return true;
}

void Control::setSwallowsTouches(bool swallows)
{
    Layer::setSwallowsTouches(swallows);
    // The listener exists only after init, which starts it off swallowing.
    if (touchListener_)
        touchListener_->setSwallowTouches(swallows);
}

bool Control::onTouchBegan(Touch* /*touch*/, Event* /*event*/)
{
    return false;
}

void Control::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}

void Control::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}

void Control::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

void Control::setEnabled(bool enabled)
{
    enabled_ = enabled;
    state_ = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    needsLayout();
}

void Control::needsLayout() {}

void Control::setOpacityModifyRGB(bool modify)
{
    opacityModifyRGB_ = modify;
    for (Node* child : children_)
        child->setOpacityModifyRGB(modify);
}

Vector<Invocation*>& Control::dispatchListForControlEvent(int eventBit)
{
    // A returned reference stays valid when lists for other bits are added, because unordered_map
    // does not move its elements.
    return dispatchTable_[eventBit];
}

void Control::sendActionsForControlEvents(EventType events)
{
    // A handler may remove the control from the stage: keep it alive until the walk is over.
    retain();
    const int32_t set = static_cast<int32_t>(events);
    for (int i = 0; i < kEventBitCount; ++i)
    {
        // For TOUCH_DOWN | TOUCH_UP_INSIDE the set is 1 + 32 = 33, so only the passes with i = 0
        // and i = 5 find their bit.
        const int bit = 1 << i;
        if (!(set & bit))
            continue;
        // Walk a retaining copy: handlers may add or remove registrations meanwhile.
        const Vector<Invocation*> invocations = dispatchListForControlEvent(bit);
        for (Invocation* invocation : invocations)
            invocation->invoke(this);
    }
    // This may drop the last reference, so no member may be used after it.
    release();
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    const int32_t set = static_cast<int32_t>(events);
    for (int i = 0; i < kEventBitCount; ++i)
    {
        const int bit = 1 << i;
        if (!(set & bit))
            continue;
        // A separate Invocation per bit lets the handler receive the one event that occurred, not
        // the whole set it was registered for.
        Invocation* invocation = Invocation::create(target, action, static_cast<EventType>(bit));
        if (invocation)
            dispatchListForControlEvent(bit).pushBack(invocation);
    }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events)
{
    const int32_t set = static_cast<int32_t>(events);
    for (int i = 0; i < kEventBitCount; ++i)
    {
        const int bit = 1 << i;
        if (!(set & bit))
            continue;
        Vector<Invocation*>& list = dispatchListForControlEvent(bit);
        // With neither target nor action given, every registration for this event goes.
        if (!target && !action)
        {
            list.clear();
            continue;
        }
        // Matches are gathered first, since erasing from the list while iterating over it would
        // invalidate the loop. Each registration is its own object, so repeated ones are all found
        // and erased.
        std::vector<Invocation*> matches;
        for (Invocation* invocation : list)
        {
            const bool targetMatches = !target || invocation->getTarget() == target;
            const bool actionMatches = !action || invocation->getAction() == action;
            if (targetMatches && actionMatches)
                matches.push_back(invocation);
        }
        for (Invocation* invocation : matches)
            list.eraseObject(invocation);
    }
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // to the control's own. Without a parent the location is used as it is.
    Vec2 location = touch->getLocation();
    if (parent_)
        location = parent_->convertToNodeSpace(location);
    return getBoundingBox().containsPoint(location);
}

bool Control::hasVisibleParents() const
{
    // Starts at the parent: the control's own visibility is not covered and has to be checked
    // separately.
    for (const Node* node = parent_; node; node = node->getParentConst())
    {
        if (!node->isVisible())
            return false;
    }
    return true;
}

} // namespace e2d::extension
