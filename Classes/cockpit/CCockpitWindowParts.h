#pragma once

#include <functional>
#include <string>
#include <vector>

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

// Hides under while window stands over it: under shows again on the first frame no window that
// hid it is still among its parent's children (windows stacked over one node all wait). window
// is only compared, never touched, so it may be gone; parent must outlive under.
void hideUnderWindow(e2d::Node* under, e2d::Node* parent, e2d::Node* window);
// hideUnderWindow for each node shown, or already hidden under a window, with window's parent;
// a node hidden for reasons of its own (null too) is left as it is.
void hideShownUnderWindow(const std::vector<e2d::Node*>& nodes, e2d::Node* window);
// For the owner of a node that may wait under a window: shows or hides node now, or, while it
// waits, when the last window goes (so a window never has a node peek out from under it).
void setVisibleUnderWindow(e2d::Node* node, bool visible);

// Opens the web page at url. Without one (no services settings, the default) the button must
// still answer: a message says the page is not available, and the log notes it as information,
// never as a problem. page names the page in that line. True when the page was opened.
bool openPageOrSayUnavailable(const std::string& url, const char* page);
