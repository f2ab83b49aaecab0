#pragma once

#include "core/EventListener.h"

#include <functional>
#include <vector>

namespace e2d
{

class Touch;

// Touch listener that hears every touch of a batch that no one-by-one listener swallowed.
class EventListenerTouchAllAtOnce : public EventListener
{
public:
    inline static const std::string LISTENER_ID = "__e2d_touch_all_at_once";

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    // Available once any of the four callbacks is set.
    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() = default;
    [[nodiscard]] bool init();
};

} // namespace e2d
