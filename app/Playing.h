#pragma once

#include "math/Rect.h"

#include <string>

namespace e2d {
class Director;
class Node;
} // namespace e2d

// What the scripted runs and the soak both do to the game: a player's touches, as the window's
// come through the view, and the save written and read back.

// One phase of a touch at a design point (0 down, 1 move, 2 up), as the window's would come
// through the view.
void touch(e2d::Director* director, int phase, float x, float y);
// Where a player taps the node: the box in design points whose centre is the tap. A list's row: its
// row (a cell need have no size), cut to the list's view when part of it shows; any other node:
// what it shows (e2d::shownBox: a bare holder's visible children).
e2d::Rect tapTarget(const e2d::Node* node);
// A tap at a design point: a finger down and up there.
void tapAt(e2d::Director* director, float x, float y);
// A finger down at the first point, sliding to the second in moves of at most 16 points, and up
// there, all in one frame: whatever the line crosses sees a move over it.
void swipeAlong(e2d::Director* director, float x1, float y1, float x2, float y2);
// Saves every part by force, then reads each file back into a fresh part: present, parsed and
// holding what the running part holds. "" when all agree, else what did not.
std::string checkSave();
