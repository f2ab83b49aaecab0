#pragma once

#include "core/Event.h"
#include "math/Vec2.h"

namespace e2d
{

// The mouse wheel turned over the view. The buttons come as touches; the wheel is the only mouse
// event.
class EventMouse : public Event
{
public:
    EventMouse(const Vec2& location, float scrollY) : Event(Type::MOUSE), location_(location), scrollY_(scrollY) {}

    // Where the pointer is, in design points from the bottom left (as Touch::getLocation).
    const Vec2& getLocation() const { return location_; }
    // Lines turned: positive away from the user, towards what lies above.
    float getScrollY() const { return scrollY_; }

private:
    Vec2 location_;
    float scrollY_;
};

} // namespace e2d
