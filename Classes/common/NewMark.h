#pragma once

namespace e2d {
class Node;
}

// The red NEW mark that a screen sets on a button with something new behind it. At rest it is
// drawn at 1.5 times its picture and pulses up to 1.75 times.

// Where on its button the mark sits. On the top edge a fifth of the mark's width in from the
// button's right (or left) end, or over its middle, its lower edge a sliver over the face; beside
// the left end, level with the top edge, touching the face. Each spot leaves the face and its
// caption showing. In a row of buttons closer than the mark's overhang, only the middle leaves no
// doubt which button the mark is on.
enum class NewMarkSpot
{
    TopMiddle,
    TopRight,
    TopLeft,
    LeftOfTop,
};

// Sets the mark at the spot of the button. Near a screen edge the mark moves in just far enough
// that, at the top of its pulse, it lies wholly inside the screen's painted frame. Both nodes must
// be in their parents; the mark's scale is not read (its pulse may be running).
void placeNewMarkOn(e2d::Node* mark, e2d::Node* button, NewMarkSpot spot = NewMarkSpot::TopRight);

// Pulses the mark for good: wait 0.4 s, grow to 1.75 in 0.2 s, back to 1.5 in 0.2 s.
void playNewMarkPulse(e2d::Node* mark);
