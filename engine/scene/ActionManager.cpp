#include "scene/ActionManager.h"

#include "core/Log.h"
#include "core/e2dArray.h"
#include "scene/Action.h"
#include "scene/Node.h"

#include <cstdlib>
#include <new>

// Removal while stepping: an action removed during its own step is "salvaged" (kept alive by
// one extra reference until its step returns), and an entry that loses its last action while
// `update` is stepping it is deleted only when its pass ends. Everything else is removed at
// once; indices are adjusted so the loop in progress neither skips nor repeats an action.

namespace e2d {

namespace {

// The first index of the action in the array, or -1.
int64_t indexOf(const e2dArray* actions, const Action* action)
{
    return actions ? e2dArrayGetIndexOfObject(actions, action) : -1;
}

Action* actionAt(const e2dArray* actions, int64_t index)
{
    return static_cast<Action*>(actions->items[index]);
}

} // namespace

ActionManager::~ActionManager()
{
    while (firstEntry_)
    {
        TargetEntry* entry = firstEntry_;
        removeAllActionsFromTarget(entry->target);
        // A target whose removal failed to delete the entry (never expected) must not loop.
        if (firstEntry_ == entry)
            deleteEntry(entry);
    }
}

ActionManager::TargetEntry* ActionManager::findEntry(Node* target) const
{
    auto found = targets_.find(target);
    return found == targets_.end() ? nullptr : found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
    {
        e2d::log("ActionManager: addAction: the action and the target must not be null");
        return;
    }
    // An action sits in at most one list; a second start would step it twice per frame and
    // leave a dangling slot when one of the lists drops it.
    if (Node* previous = action->getOriginalTarget())
    {
        TargetEntry* previousEntry = findEntry(previous);
        if (previousEntry && indexOf(previousEntry->actions, action) >= 0)
        {
            e2d::log("ActionManager: addAction: the action is already running");
            return;
        }
    }

    TargetEntry* entry = findEntry(target);
    if (!entry)
    {
        entry = new (std::nothrow) TargetEntry();
        if (!entry)
            std::abort(); // an allocation failure inside the target table ends the process
        entry->paused = paused;
        target->retain();
        entry->target = target;
        targets_.emplace(target, entry);
        entry->prev = lastEntry_;
        if (lastEntry_)
            lastEntry_->next = entry;
        else
            firstEntry_ = entry;
        lastEntry_ = entry;
    }

    if (!entry->actions)
    {
        entry->actions = e2dArrayNew(4);
        if (!entry->actions)
            std::abort();
    }
    else if (entry->actions->count == entry->actions->capacity)
    {
        e2dArrayDoubleCapacity(entry->actions);
    }
    e2dArrayAppendObject(entry->actions, action);

    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(int64_t index, TargetEntry* entry)
{
    Action* action = actionAt(entry->actions, index);
    if (action == entry->currentAction && !entry->currentActionSalvaged)
    {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }

    // Released last: the action's destructor may run code that reaches this manager again.
    e2dArrayRemoveObjectAtIndex(entry->actions, index, false);

    if (entry->actionIndex >= index)
        entry->actionIndex--;

    if (entry->actions->count == 0)
    {
        if (currentTarget_ == entry)
            currentTargetSalvaged_ = true;
        else
            deleteEntry(entry);
    }
    action->release();
}

void ActionManager::deleteEntry(TargetEntry* entry)
{
    // Unlink first: freeing the actions or releasing the target may run code that looks the
    // target up again.
    targets_.erase(entry->target);
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        firstEntry_ = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        lastEntry_ = entry->prev;
    if (nextEntry_ == entry)
        nextEntry_ = entry->next;
    if (currentTarget_ == entry)
        currentTarget_ = nullptr;

    e2dArray* actions = entry->actions;
    Node* target = entry->target;
    delete entry;

    e2dArrayFree(&actions);
    target->release();
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    Node* target = action->getOriginalTarget();
    TargetEntry* entry = target ? findEntry(target) : nullptr;
    if (!entry)
        return;
    const int64_t index = indexOf(entry->actions, action);
    if (index >= 0)
        removeActionAtIndex(index, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    TargetEntry* entry = target ? findEntry(target) : nullptr;
    if (!entry || !entry->actions)
        return;
    for (int64_t i = 0; i < entry->actions->count; ++i)
    {
        Action* action = actionAt(entry->actions, i);
        if (action->getTag() == tag && action->getOriginalTarget() == target)
        {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetEntry* entry = target ? findEntry(target) : nullptr;
    if (!entry)
        return;

    if (entry->currentAction && !entry->currentActionSalvaged && indexOf(entry->actions, entry->currentAction) >= 0)
    {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    if (entry->actions)
        e2dArrayRemoveAllObjects(entry->actions);

    if (currentTarget_ == entry)
        currentTargetSalvaged_ = true;
    else
        deleteEntry(entry);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    TargetEntry* entry = target ? findEntry(target) : nullptr;
    if (!entry || !entry->actions)
        return nullptr;
    for (int64_t i = 0; i < entry->actions->count; ++i)
    {
        Action* action = actionAt(entry->actions, i);
        if (action->getTag() == tag)
            return action;
    }
    return nullptr;
}

bool ActionManager::isRunningActions(Node* target) const
{
    const TargetEntry* entry = target ? findEntry(target) : nullptr;
    return entry != nullptr && !entry->paused && entry->actions != nullptr && entry->actions->count > 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* entry = findEntry(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* entry = findEntry(target))
        entry->paused = false;
}

void ActionManager::update(float dt)
{
    for (TargetEntry* entry = firstEntry_; entry;)
    {
        currentTarget_ = entry;
        currentTargetSalvaged_ = false;

        if (!entry->paused)
        {
            // The count is read again on every turn: the step may add or remove actions.
            for (entry->actionIndex = 0; entry->actions && entry->actionIndex < entry->actions->count;
                 entry->actionIndex++)
            {
                Action* action = actionAt(entry->actions, entry->actionIndex);
                entry->currentAction = action;
                if (!action)
                    continue;

                entry->currentActionSalvaged = false;
                action->step(dt);

                if (entry->currentActionSalvaged)
                {
                    // Removed during its own step: drop the reference the removal kept.
                    entry->currentAction = nullptr;
                    action->release();
                }
                else if (action->isDone())
                {
                    action->stop();
                    entry->currentAction = nullptr;
                    if (entry->currentActionSalvaged)
                    {
                        // Its stop removed it already.
                        action->release();
                    }
                    else
                    {
                        const int64_t index = indexOf(entry->actions, action);
                        if (index >= 0)
                            removeActionAtIndex(index, entry);
                    }
                }
                entry->currentAction = nullptr;
            }
        }

        nextEntry_ = entry->next;
        if (currentTargetSalvaged_ && (!entry->actions || entry->actions->count == 0))
            deleteEntry(entry);
        entry = nextEntry_;
    }
    currentTarget_ = nullptr;
    nextEntry_ = nullptr;
}

} // namespace e2d
