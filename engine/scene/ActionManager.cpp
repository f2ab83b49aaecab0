#include "scene/ActionManager.h"

namespace e2d {

// TODO: bodies land with the node class.
ActionManager::~ActionManager() = default;
void ActionManager::addAction(Action*, Node*, bool) {}
void ActionManager::removeAction(Action*) {}
void ActionManager::removeActionByTag(int, Node*) {}
void ActionManager::removeAllActionsFromTarget(Node*) {}
Action* ActionManager::getActionByTag(int, Node*) const
{
    return nullptr;
}
void ActionManager::pauseTarget(Node*) {}
void ActionManager::resumeTarget(Node*) {}
void ActionManager::update(float) {}

} // namespace e2d
