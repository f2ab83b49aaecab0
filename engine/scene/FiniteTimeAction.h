/*
 * Adds a stored duration to Action for derived actions to share.
 */
#pragma once

#include "scene/Action.h"

namespace e2d {

// An action with a duration in seconds.
class FiniteTimeAction : public Action
{
public:
    ~FiniteTimeAction() override;

    // Both return null here, so a derived action that supports copying or reversing must override
    // them.
    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.0f;
};

} // namespace e2d
