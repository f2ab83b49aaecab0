/*
 * Holds the setup shared by the listener kinds: init stores the callback and identity and resets
 * the flags, leaving priority and node alone.
 */
#include "core/EventListener.h"

namespace e2d
{

EventListener::~EventListener() = default;

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    onEvent_ = callback;
    type_ = type;
    listenerID_ = listenerID;
    isRegistered_ = false;
    paused_ = true;
    isEnabled_ = true;
    return true;
}

bool EventListener::checkAvailable()
{
    return static_cast<bool>(onEvent_);
}

} // namespace e2d
