/*
 * Implements an action whose step and update are empty and which reports itself done at once;
 * clone and reverse both return a new instance from create.
 */
#include "scene/ExtraAction.h"

#include <new>

namespace e2d {

ExtraAction* ExtraAction::create()
{
    auto* action = new (std::nothrow) ExtraAction();
    if (action)
        action->autorelease();
    return action;
}

ExtraAction::~ExtraAction() = default;

ExtraAction* ExtraAction::clone() const
{
    return ExtraAction::create();
}

ExtraAction* ExtraAction::reverse() const
{
    return ExtraAction::create();
}

bool ExtraAction::isDone() const
{
    return true;
}

void ExtraAction::step(float /*dt*/) {}

void ExtraAction::update(float /*time*/) {}

} // namespace e2d
