#pragma once

#include <functional>
#include <string>

namespace e2d {
class Node;
class Touch;
} // namespace e2d

// What the cockpit's windows (main menu, configuration, information, rights) share beside the
// window base.

// A swallowing touch listener for layer that claims a touch exactly when inside says so; the
// touches it leaves go on to the window below, which closes.
void claimTouchesOn(e2d::Node* layer, std::function<bool(e2d::Touch*)> inside);
// True when the touch lies inside (0, 0, width, height) of panel's node space.
bool isTouchOnPanel(e2d::Node* panel, e2d::Touch* touch);
// The close button slides in from x = -(its width) to x in 0.1 s.
void slideCloseButtonIn(e2d::Node* button, float x);
// And back out in 0.1 s.
void slideCloseButtonOut(e2d::Node* button);
