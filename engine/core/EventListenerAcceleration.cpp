/*
 * Adapts a typed acceleration callback to the generic on-event callback held by the base. Delivery
 * runs the stored lambda, which checks the event's type before casting it and handing on the
 * sample.
 */
#include "core/EventListenerAcceleration.h"

#include "core/EventAcceleration.h"

#include <new>

namespace e2d
{

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback)
{
    auto* listener = new (std::nothrow) EventListenerAcceleration();
    // The nothrow new gives null on failure, and the && then skips init.
    return finishCreate(listener, listener && listener->init(callback));
}

bool EventListenerAcceleration::init(const AccelerationCallback& callback)
{
    onAccelerationEvent = callback;
    // The lambda captures this and reads the member at each call, so a callback replaced later is
    // used from the next event on.
    return EventListener::init(Type::ACCELERATION, LISTENER_ID,
                               [this](Event* event)
                               {
                                   // A custom event may carry this listener's id as its name; only an acceleration event is read.
                                   if (!event || event->getType() != Event::Type::ACCELERATION || !onAccelerationEvent)
                                       return;
                                   onAccelerationEvent(&static_cast<EventAcceleration*>(event)->getAcceleration(),
                                                       event);
                               });
}

bool EventListenerAcceleration::checkAvailable()
{
    // An empty callback is accepted here because the lambda tests it before calling.
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(onAccelerationEvent);
}

} // namespace e2d
