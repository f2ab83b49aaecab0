#pragma once

#include "scene/FiniteTimeAction.h"

namespace e2d {

// Base of the actions that take no time: the whole effect happens in `update`, which the
// first step calls with 1.
class ActionInstant : public FiniteTimeAction
{
public:
    ~ActionInstant() override;

    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

    bool isDone() const override;
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

} // namespace e2d
