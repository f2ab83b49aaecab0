#pragma once

#include "scene/Node.h"

#include <functional>

namespace e2d {
class EventListenerTouchOneByOne;
}

// One bunch of five balloons rising from below the screen while they sway.
class CRankUpBalloons : public e2d::Node
{
public:
    static CRankUpBalloons* create();

    // Places the bunch at origin (the caller added it) and lets its balloons rise.
    void show(const e2d::Vec2& origin);

    // The colour of the bunch's first balloon (0 to 2); the others follow it round.
    int getFirstColour() const { return firstColour_; }

private:
    CRankUpBalloons() = default;
    int firstColour_ = 0;
};

// The celebration of a new rank: the ribbon pops up in the middle of the screen and four bunches
// of balloons rise while every touch is swallowed; after 5.5 s it calls back and removes itself.
class CRankUpEffect : public e2d::Node
{
public:
    static CRankUpEffect* create();
    static constexpr float kSeconds = 5.5f;

    // The caller adds the effect to the scene first.
    void show(std::function<void()> finished);
    void showBalloons();

private:
    CRankUpEffect() = default;

    std::function<void()> finished_;
};
