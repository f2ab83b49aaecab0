/*
 * Builds touch listeners that hold up to four batch callbacks, one for each touch phase. create
 * leaves them empty for the caller to fill in before registration.
 */
#include "core/EventListenerTouchAllAtOnce.h"

#include <new>

namespace e2d
{

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
    return finishCreate(listener, listener && listener->init());
}

bool EventListenerTouchAllAtOnce::init()
{
    // The dispatcher calls the touch callbacks itself, so the on-event callback stays empty.
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // The base check is not used, since it would be false with the on-event callback empty. One
    // phase is enough.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    auto* copy = create();
    if (!copy)
        return nullptr;
    // Phases left empty stay empty in the copy.
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

} // namespace e2d
