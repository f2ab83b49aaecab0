#pragma once

#include <vector>

namespace e2d {
class Node;
}

// What of a screen or a window goes out of sight under a window above it.
struct NodesUnderWindows
{
    // What would peek round a panel or be cut by its edge.
    std::vector<e2d::Node*> roundPanel;
    // What a picture over the whole screen would cut besides (small labels under the speaker).
    std::vector<e2d::Node*> underPicture;
};

// What a window can stand over: a game scene, or another window.
class CWindowGround
{
public:
    // What a window above would hide of this (the rule: CWindowBase.h). Asked as each window enters.
    virtual NodesUnderWindows getNodesWindowsWouldHide() { return {}; }

protected:
    ~CWindowGround() = default;
};
