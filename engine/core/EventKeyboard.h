#pragma once

#include "core/Event.h"

#include <cstdint>

namespace e2d
{

// A key press or release. The window's Escape and back keys come as the back key; no other key
// is passed on.
class EventKeyboard : public Event
{
public:
    enum class KeyCode : int32_t
    {
        KEY_NONE = 0,
        KEY_BACK = 6,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), keyCode_(keyCode), isPressed_(isPressed) {}

    KeyCode getKeyCode() const { return keyCode_; }
    bool isPressed() const { return isPressed_; }

private:
    KeyCode keyCode_;
    bool isPressed_;
};

} // namespace e2d
