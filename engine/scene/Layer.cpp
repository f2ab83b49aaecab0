/*
 * Turns a layer's input flags into dispatcher listeners. Each enabling setter creates a listener
 * whose callbacks forward to the layer's virtual handlers, while keepListener and dropListener
 * pair the layer's own reference with the dispatcher registration. Touch mode and swallowing are
 * applied only when a touch listener is created, so changing either while touch is on rebuilds it.
 */
#include "scene/Layer.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerAcceleration.h"
#include "core/EventListenerKeyboard.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/EventListenerTouchOneByOne.h"
#include "platform/Device.h"

#include <cstdio>
#include <new>

namespace e2d {

Layer* Layer::create()
{
    Layer* layer = new (std::nothrow) Layer();
    if (layer && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    // Serves both failures: deleting null does nothing, and a layer whose init failed has not been
    // autoreleased yet, so it can be deleted directly.
    delete layer;
    return nullptr;
}

Layer::Layer()
{
    ignoreAnchorPointForPosition_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer()
{
    // The node's destructor takes every listener bound to this layer out of the dispatcher.
    safeReleaseNull(touchListener_);
    safeReleaseNull(keyboardListener_);
    safeReleaseNull(accelerationListener_);
}

std::string Layer::getDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "<Layer | Tag = %d>", tag_);
    return text;
}

bool Layer::init()
{
    setContentSize(director_->getWinSize());
    return true;
}

// An empty slot is accepted, which lets the keyboard and accelerometer setters call this without
// checking. The slot comes by reference so that it is reset together with the release.
void Layer::dropListener(EventListener*& listener)
{
    if (!listener)
        return;
    // Removing a listener the dispatcher already dropped is harmless; the layer's own reference
    // keeps the object alive for the call.
    if (eventDispatcher_)
        eventDispatcher_->removeEventListener(listener);
    safeReleaseNull(listener);
}

// The slot must be empty on entry, because it is overwritten without releasing what it held. A
// null listener is ignored, so setAccelerometerEnabled can pass on the result of create unchecked.
void Layer::keepListener(EventListener*& slot, EventListener* listener)
{
    if (!listener)
        return;
    listener->retain();
    slot = listener;
    if (eventDispatcher_)
        eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setTouchEnabled(bool enabled)
{
    if (touchEnabled_ == enabled)
        return;
    touchEnabled_ = enabled;
    if (!enabled)
    {
        dropListener(touchListener_);
        return;
    }
    if (touchListener_)
        return;
    // The mode is a plain integer, and every value other than ONE_BY_ONE takes the all-at-once
    // branch.
    if (touchMode_ == ONE_BY_ONE)
    {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        if (!listener)
            return;
        // The swallow flag is copied into the listener here; the all-at-once branch does not use
        // it.
        listener->setSwallowTouches(swallowsTouches_);
        // The callbacks capture a raw this, so the listener must not fire once the layer is gone.
        // They call virtual methods, so overriding a handler is enough to receive the event.
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        keepListener(touchListener_, listener);
    }
    else
    {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        if (!listener)
            return;
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        keepListener(touchListener_, listener);
    }
}

// The result goes back to the one-by-one listener; the other touch handlers return nothing.
bool Layer::onTouchBegan(Touch* /*touch*/, Event* /*event*/)
{
    return true;
}

void Layer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchesBegan(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onTouchesMoved(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onTouchesEnded(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onAcceleration(Acceleration* /*acceleration*/, Event* /*event*/) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

void Layer::setTouchMode(int32_t mode)
{
    if (touchMode_ == mode)
        return;
    touchMode_ = mode;
    if (touchEnabled_)
    {
        // Going through false is necessary: setTouchEnabled ignores a repeated value, and only the
        // disabling call drops the old listener so that the next one is built for the new mode.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (swallowsTouches_ == swallows)
        return;
    swallowsTouches_ = swallows;
    if (touchEnabled_)
    {
        // Rebuilds the listener, since an existing one keeps the swallow flag it was created with.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (accelerometerEnabled_ == enabled)
        return;
    accelerometerEnabled_ = enabled;
    Device::setAccelerometerEnabled(enabled);
    // Dropping first serves both directions: disabling ends here, and enabling finds the empty
    // slot that keepListener needs.
    dropListener(accelerationListener_);
    if (enabled)
    {
        keepListener(accelerationListener_,
                     EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); }));
    }
}

void Layer::setAccelerometerInterval(float interval)
{
    // The interval is not stored. A call made while the accelerometer is off or the layer is not
    // running has no effect, even after a later enable.
    if (accelerometerEnabled_ && running_)
        Device::setAccelerometerInterval(interval);
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (keyboardEnabled_ == enabled)
        return;
    keyboardEnabled_ = enabled;
    // Same order as for the accelerometer: the slot is emptied before a new listener may take it.
    dropListener(keyboardListener_);
    if (enabled)
    {
        EventListenerKeyboard* listener = EventListenerKeyboard::create();
        if (!listener)
            return;
        listener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
        keepListener(keyboardListener_, listener);
    }
}

} // namespace e2d
