#pragma once

#include "scene/FiniteTimeAction.h"

namespace e2d {

// An action that does nothing and takes no time; the filler partner of a one-action
// sequence or spawn.
class ExtraAction : public FiniteTimeAction
{
public:
    // A new autoreleased instance, or null when memory runs out.
    static ExtraAction* create();

    ~ExtraAction() override;

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    bool isDone() const override;
    void step(float dt) override;
    void update(float time) override;

protected:
    ExtraAction() = default;
};

} // namespace e2d
