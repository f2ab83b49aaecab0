/*
 * Splits keyboard events into separate press and release callbacks. create installs one lambda as
 * the on-event callback and leaves both key callbacks empty, so the caller sets at least one
 * before registering. The lambda reads them at delivery time, which lets them be assigned after
 * create.
 */
#include "core/EventListenerKeyboard.h"

#include <new>

namespace e2d
{

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    return finishCreate(listener, listener && listener->init());
}

bool EventListenerKeyboard::init()
{
    return EventListener::init(Type::KEYBOARD, LISTENER_ID,
                               [this](Event* event)
                               {
                                   // A custom event may carry this listener's id as its name; only a keyboard event is read.
                                   if (!event || event->getType() != Event::Type::KEYBOARD)
                                       return;
                                   auto* keyboardEvent = static_cast<EventKeyboard*>(event);
                                   // A press never falls through to the release callback.
                                   if (keyboardEvent->isPressed())
                                   {
                                       // With only onKeyReleased set, a press reaches this test
                                       // and ends without calling anything.
                                       if (onKeyPressed)
                                           onKeyPressed(keyboardEvent->getKeyCode(), event);
                                   }
                                   else if (onKeyReleased)
                                   {
                                       onKeyReleased(keyboardEvent->getKeyCode(), event);
                                   }
                               });
}

bool EventListenerKeyboard::checkAvailable()
{
    // The base check would be true right after init because the lambda is set, so the key
    // callbacks are tested instead.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    // A fresh create gives the copy a lambda bound to itself; copying onEvent_ would call the
    // original's callbacks.
    auto* copy = create();
    if (!copy)
        return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace e2d
