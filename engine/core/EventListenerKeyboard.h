#pragma once

#include "core/EventKeyboard.h"
#include "core/EventListener.h"

#include <functional>

namespace e2d
{

// Hears key presses and releases.
class EventListenerKeyboard : public EventListener
{
public:
    inline static const std::string LISTENER_ID = "__e2d_keyboard";

    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    // Available once either callback is set.
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

protected:
    EventListenerKeyboard() = default;
    [[nodiscard]] bool init();
};

} // namespace e2d
