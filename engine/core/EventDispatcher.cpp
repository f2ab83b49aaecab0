#include "core/EventDispatcher.h"

#include "core/EventListenerCustom.h"

namespace e2d {

// TODO: bodies land with the node class.
EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener*, Node*) {}
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string&, const std::function<void(EventCustom*)>&)
{
    return nullptr;
}
void EventDispatcher::removeEventListener(EventListener*) {}
void EventDispatcher::removeEventListenersForTarget(Node*, bool) {}
void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID&) {}
void EventDispatcher::removeAllEventListeners() {}
void EventDispatcher::pauseEventListenersForTarget(Node*, bool) {}
void EventDispatcher::resumeEventListenersForTarget(Node*, bool) {}
void EventDispatcher::setDirtyForNode(Node*) {}
void EventDispatcher::dispatchEvent(Event*) {}

} // namespace e2d
