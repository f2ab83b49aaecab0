/*
 * Ties touch, keyboard and accelerometer input to one flag and one listener slot each. A setter
 * changes the flag and creates or drops the listener, the listener calls the virtual handlers, and
 * a subclass receives input by overriding those. All three inputs start disabled, so a new layer
 * registers no listener until a setter is called.
 */
#pragma once

#include "core/EventKeyboard.h"
#include "scene/Node.h"

#include <string>
#include <vector>

namespace e2d {

// Forward declarations suffice because only pointers to these types appear here; EventKeyboard is
// included for its nested KeyCode.
class Acceleration;
class Event;
class EventListener;
class Touch;

// A window-sized node that takes touches, keys and accelerometer samples through listeners bound
// to itself with scene-graph priority. Retains each listener it keeps, so the handle stays valid
// whatever the dispatcher does with it.
class Layer : public Node
{
public:
    // The fixed underlying type matches the int32_t that setTouchMode takes and touchMode_ stores.
    enum TouchMode : int32_t
    {
        ALL_AT_ONCE = 0,
        ONE_BY_ONE = 1,
    };

    static Layer* create();

    ~Layer() override;

    std::string getDescription() const override;
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return touchEnabled_; }

    // The four single-touch handlers are reached only through the ONE_BY_ONE listener, the four
    // onTouches handlers only through the all-at-once one.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);

    // May be called before or after touch is enabled; an active listener is replaced.
    virtual void setTouchMode(int32_t mode);
    virtual int32_t getTouchMode() const { return touchMode_; }
    virtual void setSwallowsTouches(bool swallows);
    virtual bool isSwallowsTouches() const { return swallowsTouches_; }

    virtual bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(float interval);

    virtual bool isKeyboardEnabled() const { return keyboardEnabled_; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    // The keypad methods are aliases that share the keyboard's flag and listener.
    virtual bool isKeypadEnabled() const { return keyboardEnabled_; }
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

    // These pointers are borrowed: a later setter call can release the listener, so retain it to
    // keep it longer.
    EventListener* getTouchListener() const { return touchListener_; }
    EventListener* getKeyboardListener() const { return keyboardListener_; }
    EventListener* getAccelerationListener() const { return accelerationListener_; }

protected:
    Layer();

    // The flags hold the last requested state, and the setters compare against them to skip
    // repeated calls.
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
    bool keyboardEnabled_ = false;
    EventListener* touchListener_ = nullptr;        // retained
    EventListener* keyboardListener_ = nullptr;     // retained
    EventListener* accelerationListener_ = nullptr; // retained
    int32_t touchMode_ = ALL_AT_ONCE;
    bool swallowsTouches_ = true;

private:
    void dropListener(EventListener*& listener);
    void keepListener(EventListener*& slot, EventListener* listener);
};

} // namespace e2d
