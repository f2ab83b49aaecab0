#pragma once

#include "common/CommonDefines.h"
#include "library/CTimer.h"
#include "scene/Node.h"

#include <functional>

class CVisitor;

// Sends the visitors of one shop's car at random intervals (0.4 s during a fever). Created
// stopped; startTimer starts it after a delay. The route node is not retained.
class CVisitorSelector : public e2d::Node
{
public:
    static CVisitorSelector* create();

    void setup(ShopCategory shop, e2d::Node* route);
    // Due at once when arriveNow; the per-frame update starts after delay (none in a fever).
    void startTimer(bool arriveNow, float delay);
    void resetTimer();
    void update(float dt) override;
    // A new visitor of the shop, or null (logged once) when none can be built.
    CVisitor* createVisitor();

    ShopCategory getShop() const { return shop_; }
    const CTimer& getTimer() const { return timer_; }

    std::function<void(CVisitor*)> onVisitorCreated;

private:
    CVisitorSelector() = default;

    ShopCategory shop_ = 0;
    e2d::Node* route_ = nullptr; // not retained
    CTimer timer_;
    bool noVisitorLogged_ = false;
};
