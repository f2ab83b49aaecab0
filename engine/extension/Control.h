#pragma once

#include "core/Ref.h"
#include "core/Vector.h"
#include "math/Vec2.h"
#include "scene/Layer.h"

#include <cstdint>
#include <unordered_map>

namespace e2d {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace e2d

namespace e2d::extension {

class Invocation;

// Base of the touchable controls: enabled, selected and highlighted flags with the look they
// select, a swallowing one-by-one touch listener bound to the control, and a table of handlers
// per control event. Handler targets are not retained (a window owns its controls, so retaining
// the window back would cycle): a target must outlive its registration or remove it.
class Control : public Layer
{
public:
    // One bit per event; a set of events is their bitwise or. Bits above 8 are ignored.
    enum class EventType : int32_t
    {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };

    // The look a control shows; also the keys of the button's per-state tables.
    enum class State : int32_t
    {
        NORMAL = 1,
        HIGH_LIGHTED = 2,
        DISABLED = 4,
    };

    // A member function of a Ref subclass, cast to this type; called with the sender and the one
    // event bit it was registered for.
    using Handler = void (Ref::*)(Ref* sender, EventType event);

    ~Control() override;

    bool init() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    // A control swallows the touches it claims unless told not to: a part of a scrolling list's
    // row lets the list see the touch too, so that a drag begun on it scrolls the list.
    void setSwallowsTouches(bool swallows) override;

    // A plain control claims no touch; subclasses override these.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return highlighted_; }
    // Rebuilds the look from the state; nothing here.
    virtual void needsLayout();
    // Calls the handlers of every event in the set, bit 0 first, each list in registration order.
    // A handler may add or remove handlers, or remove the control, meanwhile.
    virtual void sendActionsForControlEvents(EventType events);
    // Registers the handler once for each event in the set; a repeated registration runs twice.
    virtual void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // Removes matching registrations; a null target or action matches any.
    virtual void removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // In the control's node space.
    virtual Vec2 getTouchLocation(Touch* touch);
    // Whether the touch lies in the control's bounding box, edges included.
    virtual bool isTouchInside(Touch* touch);
    virtual State getState() const { return state_; }

    // False as soon as one ancestor is hidden.
    bool hasVisibleParents() const;

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

protected:
    Control() = default;

    // The list of one event bit, made empty on first use.
    Vector<Invocation*>& dispatchListForControlEvent(int eventBit);

    std::unordered_map<int, Vector<Invocation*>> dispatchTable_; // invocations retained
    EventListenerTouchOneByOne* touchListener_ = nullptr;        // retained
    bool enabled_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
    bool opacityModifyRGB_ = false;
    State state_ = State::NORMAL;
};

constexpr Control::EventType operator|(Control::EventType a, Control::EventType b)
{
    return static_cast<Control::EventType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

constexpr int32_t operator&(Control::EventType a, Control::EventType b)
{
    return static_cast<int32_t>(a) & static_cast<int32_t>(b);
}

// One registration: a handler, its unretained target and the single event bit it serves.
class Invocation : public Ref
{
public:
    static Invocation* create(Ref* target, Control::Handler action, Control::EventType event);

    // Nothing when the target or the action is null.
    void invoke(Ref* sender);

    virtual Control::Handler getAction() const { return action_; }
    virtual Ref* getTarget() const { return target_; }
    virtual Control::EventType getEventType() const { return event_; }

private:
    Invocation(Ref* target, Control::Handler action, Control::EventType event)
        : action_(action), target_(target), event_(event)
    {
    }

    Control::Handler action_ = nullptr;
    Ref* target_ = nullptr; // not retained
    Control::EventType event_ = Control::EventType::TOUCH_DOWN;
};

} // namespace e2d::extension
