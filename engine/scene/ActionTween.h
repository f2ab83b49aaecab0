#pragma once

#include <string>

namespace e2d {

// Receives a tweened value by key; derived by objects that animate a property of their own
// (the scroll view's zoom scale).
class ActionTweenDelegate
{
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

} // namespace e2d
