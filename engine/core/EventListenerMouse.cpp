#include "core/EventListenerMouse.h"

#include <new>

namespace e2d
{

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new (std::nothrow) EventListenerMouse();
    return finishCreate(listener, listener && listener->init());
}

bool EventListenerMouse::init()
{
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        // A custom event may carry this listener's id as its name; only a mouse event is read.
        if (event != nullptr && event->getType() == Event::Type::MOUSE && onMouseScroll)
            onMouseScroll(static_cast<EventMouse*>(event));
    });
}

bool EventListenerMouse::checkAvailable()
{
    return static_cast<bool>(onMouseScroll);
}

EventListenerMouse* EventListenerMouse::clone()
{
    EventListenerMouse* copy = create();
    if (copy)
        copy->onMouseScroll = onMouseScroll;
    return copy;
}

} // namespace e2d
