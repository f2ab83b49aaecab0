#pragma once

#include "core/Color.h"
#include "math/Vec2.h"

#include <functional>
#include <string>

namespace e2d {
class Label;
class Node;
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
// Gives the sprite the picture of that name: a frame of the loaded atlases, else the image file
// (logged and left as it was when there is neither); false then.
bool setSpriteImage(e2d::Sprite* sprite, const std::string& name);
// Scales the sprite so that the longer side of its picture is side points (an empty picture is
// left at scale 1).
void fitSpriteToSide(e2d::Sprite* sprite, float side);
// A point drawn x first, each within range of the centre's coordinate.
e2d::Vec2 randomPosition(const e2d::Vec2& centre, float range);
// Renders the running scene into "screenshot.jpg" under the writable path (the write itself
// happens with the next frame's rendering). False when there is nothing to render or save.
bool saveScreenshot();
// Shares a fresh screenshot: removes the old "screenshot.jpg", saves a new one and, 0.1 s later
// (on runner, once the next frame has written it), hands message with every "<foodname>" replaced
// by foodName to the share sheet, then runs done. A picture that is still missing then is not
// shared: the text goes alone, never with an older picture.
void shareScreenshot(e2d::Node* runner, const std::string& message, const std::string& foodName,
                     std::function<void()> done);

// A text label (CTextLabel) in the body font, left and top aligned, given the font size as its
// line height; null when the font cannot be loaded.
e2d::Label* createTTFLabel(const std::string& text, unsigned fontSize);
// A centred label in the bitmap font file, always drawn with nearest-neighbour sampling; null when
// the font cannot be loaded.
e2d::Label* createBitmapFontLabel(const std::string& text, const char* fontFile);
// The white digits, for the game's numbers on dark grounds or tinted (setColor) on pale ones.
extern const char* const kNumberFont; // "norascii8x8.fnt"
// The same digits in red, for a number that falls short (a price not met, a stock of none).
extern const char* const kRedNumberFont; // "norascii8x8r.fnt"
// The white digits ringed a font pixel every way in the text brown (the corners too): they read on
// any ground. Its letters advance as the plain font's, and its box is a font pixel wider on each
// side, so a centred label's digits stand where the plain font's would.
extern const char* const kOutlinedNumberFont; // "norascii8x8o.fnt"
