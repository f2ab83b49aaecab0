#pragma once

#include "scene/FiniteTimeAction.h"

namespace e2d {

// Base of every action that runs over a duration. The first step after a start drops its dt
// and shows the start state; the action is done once the dt summed over the later steps
// reaches the duration.
class ActionInterval : public FiniteTimeAction
{
public:
    // The duration that stands in for exactly 0, so the time never divides by zero.
    static constexpr float kMinDuration = 1.1920929e-7f;

    ~ActionInterval() override;

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

    // Stores the duration (exactly 0 becomes kMinDuration) and rewinds the time. Always true.
    bool initWithDuration(float duration);

    bool isDone() const override;
    // Starts again from the beginning, however far a previous run got.
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Seconds since the start, not counting the first step.
    float getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;

    float elapsed_ = 0.0f;
    bool firstTick_ = true;
};

} // namespace e2d
