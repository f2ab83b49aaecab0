#pragma once

#include "core/Vector.h"
#include "math/Rect.h"

#include <functional>

namespace e2d {
class Node;
}

// Steps overlapping labels apart (the dungeon's counts, the shop's +CP popups): of nodes in one
// parent, each lying over a lower one is lifted until it stands clear. boxOf gives a node's drawn
// box in the parent's space; hidden nodes and nodes of an empty box are left where they are.
void spreadApart(const e2d::Vector<e2d::Node*>& nodes, const std::function<e2d::Rect(const e2d::Node*)>& boxOf);
