#pragma once

#include <vector>

namespace e2d {
class Node;
}

// What of a screen or a window goes out of sight under a window above it (the rule: CWindowBase.h).
struct NodesUnderWindows
{
    // What would peek round a panel or be cut by its edge: out of sight under every panel, and under
    // a picture over the whole screen unless it speaks of the screen.
    std::vector<e2d::Node*> roundPanel;
    // What a window speaking of the screen speaks of, clear of its panel: out of sight under every
    // window but one that speaks of the screen.
    std::vector<e2d::Node*> spokenOf;
    // What a picture over the whole screen would cut (small labels under the speaker): out of sight
    // under every such picture.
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
