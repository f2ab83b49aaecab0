#pragma once

#include "scene/Node.h"

// Base of the game's windows: a plain node that its opener adds to the running scene (under the
// cockpit's window node when the scene has one).
class CWindowBase : public e2d::Node
{
public:
    bool init() override { return e2d::Node::init(); }

protected:
    CWindowBase() = default;
};
