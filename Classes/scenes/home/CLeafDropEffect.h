#pragma once

#include "scene/Node.h"

// Leaves of the world tree drifting across the screen from right to left, one a second from
// play until the effect is removed; each leaf removes itself at the end of its path.
class CLeafDropEffect : public e2d::Node
{
public:
    static CLeafDropEffect* create();

    void play();
    // Drops one leaf after a random wait of up to 0.3 s.
    void showLeaf();

    static constexpr const char* kLeafImage = "food_7.png";

private:
    CLeafDropEffect() = default;
    void dropLeaf(float r);
};
