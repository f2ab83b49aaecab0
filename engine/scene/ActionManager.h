#pragma once

#include "core/Ref.h"

#include <cstdint>
#include <unordered_map>

struct e2dArray;

namespace e2d {

class Action;
class Node;

// Owns the running actions of every node and steps them once per frame. Retains a node while
// it has actions here and every action in a node's list. Actions and callbacks may add and
// remove actions of any node, their own included, while `update` is stepping them.
// Main thread only.
class ActionManager : public Ref
{
public:
    // The actions of one node. Plain record, owned by the manager.
    struct TargetEntry
    {
        e2dArray* actions = nullptr;        // each retained, in the order added
        Node* target = nullptr;             // retained for the entry's lifetime
        int32_t actionIndex = 0;            // the slot being stepped
        Action* currentAction = nullptr;    // the action being stepped, else null
        bool currentActionSalvaged = false; // removed during its own step; holds one extra reference
        bool paused = false;
        // Links of the table, in insertion order.
        TargetEntry* prev = nullptr;
        TargetEntry* next = nullptr;
    };

    ActionManager() = default;
    ~ActionManager() override;

    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Appends the action to the target's list and starts it on the target. `paused` counts
    // only when the target has no actions yet. A null action or target, or an action already
    // running in a list, is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    // Removes without calling `stop`; an action in no list changes nothing.
    void removeAction(Action* action);
    // Removes the first action of the target with that tag whose original target is the node.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // The first action of the target with that tag, or null.
    Action* getActionByTag(int tag, Node* target) const;
    // Whether the target has actions that the next update steps (it has some and is not paused).
    bool isRunningActions(Node* target) const;

    // A target without actions is ignored: the pause is not remembered for later actions.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt seconds; the Scheduler calls it first in every frame.
    void update(float dt);

private:
    TargetEntry* findEntry(Node* target) const;
    void removeActionAtIndex(int64_t index, TargetEntry* entry);
    void deleteEntry(TargetEntry* entry);

    std::unordered_map<Node*, TargetEntry*> targets_; // owns the entries
    TargetEntry* firstEntry_ = nullptr;
    TargetEntry* lastEntry_ = nullptr;
    TargetEntry* currentTarget_ = nullptr;
    bool currentTargetSalvaged_ = false;
    // The entry `update` visits next; moved on when that entry is deleted under it.
    TargetEntry* nextEntry_ = nullptr;
};

} // namespace e2d
