/*
 * Declares a listener that hands acceleration events to one replaceable callback.
 */
#pragma once

#include "core/EventListener.h"

#include <functional>

namespace e2d
{

class Acceleration;

// Hears accelerometer samples.
class EventListenerAcceleration : public EventListener
{
public:
    inline static const std::string LISTENER_ID = "__e2d_acceleration";

    using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const AccelerationCallback& callback);

    // Always available.
    bool checkAvailable() override;
    // The copy takes the current callback but starts paused, unregistered and unbound.
    EventListenerAcceleration* clone() override;

    // May be replaced after create; while it is empty, events are ignored.
    AccelerationCallback onAccelerationEvent;

protected:
    EventListenerAcceleration() = default;
    [[nodiscard]] bool init(const AccelerationCallback& callback);
};

} // namespace e2d
