#pragma once

#include "core/EventListener.h"
#include "core/EventMouse.h"

#include <functional>
#include <string>

namespace e2d
{

// Hears the mouse wheel. A callback that uses the turn stops the event's propagation, so what is
// drawn under it does not scroll too.
class EventListenerMouse : public EventListener
{
public:
    inline static const std::string LISTENER_ID = "__e2d_mouse";

    static EventListenerMouse* create();

    // Available once the callback is set.
    bool checkAvailable() override;
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseScroll;

protected:
    EventListenerMouse() = default;
    [[nodiscard]] bool init();
};

} // namespace e2d
