/*
 * Carries one sample under the ACCELERATION type, by which the dispatcher picks the listeners;
 * through the mutable accessor a listener can change what later listeners read.
 */
#pragma once

#include "core/Acceleration.h"
#include "core/Event.h"

namespace e2d
{

// An accelerometer sample, copied into the event.
class EventAcceleration : public Event
{
public:
    explicit EventAcceleration(const Acceleration& acceleration)
        : Event(Type::ACCELERATION), acceleration_(acceleration)
    {
    }

    const Acceleration& getAcceleration() const { return acceleration_; }
    Acceleration& getAcceleration() { return acceleration_; }

private:
    Acceleration acceleration_;
};

} // namespace e2d
