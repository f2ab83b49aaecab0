#include "scene/ActionInterval.h"

#include <algorithm>

#include <cmath>

namespace e2d {

ActionInterval::~ActionInterval() = default;

bool ActionInterval::initWithDuration(float duration)
{
    duration_ = duration == 0.0f ? kMinDuration : duration;
    elapsed_ = 0.0f;
    firstTick_ = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return elapsed_ >= duration_;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    firstTick_ = true;
}

void ActionInterval::step(float dt)
{
    // The first frame after a start usually carries the time spent setting the action up, so
    // it shows the start state instead of jumping ahead.
    if (firstTick_)
    {
        firstTick_ = false;
        elapsed_ = 0.0f;
    }
    else
    {
        elapsed_ += dt;
    }

    const float time = elapsed_ / std::max(duration_, kMinDuration);
    if (time <= 0.0f)
        update(0.0f);
    else if (time >= 1.0f || std::isnan(time))
        update(1.0f);
    else
        update(time);
}

} // namespace e2d
