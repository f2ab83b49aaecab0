#pragma once

#include "core/Event.h"

#include <cstdint>
#include <vector>

namespace e2d
{

class Touch;

// One batch of touches in the same phase, built by the platform on the stack and dispatched at
// once. The touches are not retained.
class EventTouch : public Event
{
public:
    // The most touches the platform tracks at once.
    static constexpr int kMaxTouches = 15;

    enum class EventCode : int32_t
    {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch();

    EventCode getEventCode() const { return eventCode_; }
    void setEventCode(EventCode eventCode) { eventCode_ = eventCode; }

    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(const std::vector<Touch*>& touches) { touches_ = touches; }

private:
    EventCode eventCode_ = EventCode::BEGAN;
    std::vector<Touch*> touches_; // not retained
};

} // namespace e2d
