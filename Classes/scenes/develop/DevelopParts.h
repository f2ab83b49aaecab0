#pragma once

#include <string>

namespace e2d {
class Label;
}

// Pieces the development road's screens share.

// On entering the running scene the label switches to the body TTF font at its layout size, with
// lines 35 points apart: long hint and dish texts read better that way.
void useBodyFontOnEnter(e2d::Label* label);

namespace e2d::ui {
class Scale9Sprite;
}

// Gives the nine-slice sprite the cached frame of that name, keeping its size; logged and left as
// it was when there is no such frame.
void setScale9SpriteFrameWithName(e2d::ui::Scale9Sprite* sprite, const std::string& frameName);

namespace e2d {
class Sprite;
}

// A sprite showing the frame or image of that name (see setSpriteImage); null, logged, when there
// is neither.
e2d::Sprite* createSpriteImage(const std::string& name);
