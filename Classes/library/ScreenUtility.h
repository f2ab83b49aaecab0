#pragma once

#include "math/Vec2.h"

#include <string>

namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// The screen size in design points (640 wide), from the Director's window size.
float getScreenWidth();
float getScreenHeight();
float getScreenHalfWidth();
float getScreenHalfHeight();
// True on a phone whose window is taller than 960 points; never on a tablet.
bool isTallScreen();

// Gives the sprite the cached frame of that name (logged and left as it was when there is none).
void setSpriteFrameWithName(e2d::Sprite* sprite, const std::string& frameName);
// A point drawn x first, each within range of the centre's coordinate.
e2d::Vec2 randomPosition(const e2d::Vec2& centre, float range);
// Renders the running scene into "screenshot.jpg" under the writable path (the write itself
// happens with the next frame's rendering). False when there is nothing to render or save.
bool saveScreenshot();

// A label in the body font, left and top aligned, with a line height of the font size; null when
// the font cannot be loaded.
e2d::Label* createTTFLabel(const std::string& text, unsigned fontSize);
// A centred label in the number bitmap font (the alternate one when asked), always drawn with
// nearest-neighbour sampling; null when the font cannot be loaded.
e2d::Label* createBitmapFontLabel(const std::string& text, bool alternate);
