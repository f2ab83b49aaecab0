#pragma once

namespace e2d {

class Label;

// Places, wraps and aligns the letters of an atlas label, working on the label's state.
class LabelLayout
{
public:
    // false for an empty text.
    static bool placeLetters(Label* label);
    // Inserts line feeds so no line passes the maximum line width (words stay whole).
    static bool wrapLines(Label* label);
    static bool alignLines(Label* label);
};

} // namespace e2d
