#pragma once

#include "math/Rect.h"

namespace e2d {

class Node;

// The box in world space of a rectangle of the node's own space: the axis-aligned bounds of its
// corners through the node-to-world transform, so a turned or mirrored node's box holds it whole.
Rect worldBox(const Node* node, const Rect& local);
// The same for the node's content box (its size from its own origin).
Rect worldBox(const Node* node);
// The box in world space of what the node shows: its content box; but a bare holder (a node of no
// size of its own) and a node that fills the screen (a layout's root) only hold what they show, and
// theirs is the bounds of their visible children's shown boxes (Rect::ZERO for a bare holder with
// none; the screen-filling node's own when none shows).
Rect shownBox(const Node* node);

} // namespace e2d
