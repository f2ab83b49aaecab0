#pragma once

#include <string>

namespace e2d {
class Node;
}

// A line of advice laid on the screen itself rather than in a window: white text on the toast's
// dark band, for what a hand or a present would otherwise leave unsaid. It stays until its owner
// removes it. Null when the band or the font cannot be made.
e2d::Node* createHintLine(const std::string& text, float width);
