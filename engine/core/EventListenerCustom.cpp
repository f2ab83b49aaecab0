/*
 * Delivers custom events of one name to a typed callback. The name given to create becomes the
 * base's listener id, and the lambda stored as the on-event callback filters by event type before
 * casting.
 */
#include "core/EventListenerCustom.h"

#include "core/EventCustom.h"

#include <new>

namespace e2d
{

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, const CustomCallback& callback)
{
    auto* listener = new (std::nothrow) EventListenerCustom();
    return finishCreate(listener, listener && listener->init(eventName, callback));
}

bool EventListenerCustom::init(const std::string& eventName, const CustomCallback& callback)
{
    onCustomEvent_ = callback;
    // Only the type is checked, not the name; matching the name is left to the listener id.
    return EventListener::init(Type::CUSTOM, eventName,
                               [this](Event* event)
                               {
                                   // A custom name may equal a built-in listener id; only a custom event is read.
                                   if (!event || event->getType() != Event::Type::CUSTOM || !onCustomEvent_)
                                       return;
                                   onCustomEvent_(static_cast<EventCustom*>(event));
                               });
}

bool EventListenerCustom::checkAvailable()
{
    // After init the on-event lambda is set, so an empty custom callback is what makes this false.
    return EventListener::checkAvailable() && onCustomEvent_;
}

EventListenerCustom* EventListenerCustom::clone()
{
    // The id doubles as the event name, so the copy hears the same events.
    return create(getListenerID(), onCustomEvent_);
}

} // namespace e2d
