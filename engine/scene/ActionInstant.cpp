/*
 * Runs an action's whole effect in one step; isDone holds even before it.
 */
#include "scene/ActionInstant.h"

namespace e2d {

ActionInstant::~ActionInstant() = default;

bool ActionInstant::isDone() const
{
    return true;
}

void ActionInstant::step(float /*dt*/)
{
    update(1.0f);
}

} // namespace e2d
