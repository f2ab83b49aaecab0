#pragma once

#include "core/Ref.h"

#include <cstdint>

namespace e2d
{

class Node; // bound by pointer only

// An event on its way through the dispatcher. Touch, acceleration and focus events live for one
// dispatch; the Director reuses its custom events every frame.
class Event : public Ref
{
public:
    enum class Type : int32_t
    {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    explicit Event(Type type) : type_(type) {}
    ~Event() override;

    Type getType() const { return type_; }

    // Ends the dispatch of this event after the listener that calls it.
    void stopPropagation() { isStopped_ = true; }
    bool isStopped() const { return isStopped_; }

    // The node of the listener that is running; set by the dispatcher.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

protected:
    Type type_;
    bool isStopped_ = false;
    Node* currentTarget_ = nullptr; // not retained
};

} // namespace e2d
