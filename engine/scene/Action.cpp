/*
 * Gives the do-nothing defaults of an action: it counts as done at once, cannot be copied or
 * reversed, and only keeps track of its target.
 */
#include "scene/Action.h"

#include <cstdio>

namespace e2d {

Action::~Action() = default;

std::string Action::getDescription() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "<Action | Tag = %d", tag_);
    return text;
}

Action* Action::clone() const
{
    return nullptr;
}

Action* Action::reverse() const
{
    return nullptr;
}

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    originalTarget_ = target;
    target_ = target;
}

// The target is null from here until the next start.
void Action::stop()
{
    target_ = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

} // namespace e2d
