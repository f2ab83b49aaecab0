#pragma once

#include "math/Rect.h"

namespace e2d {

class Node;

// The box in world space of a rectangle of the node's own space: the axis-aligned bounds of its
// corners through the node-to-world transform, so a turned or mirrored node's box holds it whole.
Rect worldBox(const Node* node, const Rect& local);
// The same for the node's content box (its size from its own origin).
Rect worldBox(const Node* node);

} // namespace e2d
