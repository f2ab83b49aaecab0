#pragma once

#include "core/EventListener.h"

#include <functional>
#include <vector>

namespace e2d
{

class Touch;

// Touch listener that claims touches one at a time in `onTouchBegan` and alone receives the
// later phases of the touches it claimed; it can swallow them so nobody below sees them.
class EventListenerTouchOneByOne : public EventListener
{
public:
    inline static const std::string LISTENER_ID = "__e2d_touch_one_by_one";

    using TouchBeganCallback = std::function<bool(Touch*, Event*)>;
    using TouchCallback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    // Available once `onTouchBegan` is set.
    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    void setSwallowTouches(bool needSwallow) { needSwallow_ = needSwallow; }
    bool isSwallowTouches() const { return needSwallow_; }

    // The touches this listener claimed and that have not ended; kept by the dispatcher.
    const std::vector<Touch*>& getClaimedTouches() const { return claimedTouches_; }
    std::vector<Touch*>& getClaimedTouches() { return claimedTouches_; }

    TouchBeganCallback onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

protected:
    EventListenerTouchOneByOne() = default;
    [[nodiscard]] bool init();

private:
    std::vector<Touch*> claimedTouches_; // not retained
    bool needSwallow_ = false;
};

} // namespace e2d
