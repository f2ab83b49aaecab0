#pragma once

#include "core/Event.h"

#include <string>

namespace e2d
{

// An event known by its name; listeners subscribe to the name.
class EventCustom : public Event
{
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), eventName_(eventName) {}

    const std::string& getEventName() const { return eventName_; }

    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    void* userData_ = nullptr; // not owned
    std::string eventName_;
};

} // namespace e2d
