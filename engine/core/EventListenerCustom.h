#pragma once

#include "core/EventListener.h"

#include <functional>
#include <string>

namespace e2d
{

class EventCustom;

// Hears the custom events of one name; the name is its listener id.
class EventListenerCustom : public EventListener
{
public:
    using CustomCallback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, const CustomCallback& callback);

    // Available when the callback is set.
    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    EventListenerCustom() = default;
    [[nodiscard]] bool init(const std::string& eventName, const CustomCallback& callback);

private:
    CustomCallback onCustomEvent_;
};

} // namespace e2d
