#pragma once

namespace e2d {

// Label and system-font text alignment.
enum class TextHAlignment
{
    LEFT = 0,
    CENTER = 1,
    RIGHT = 2,
};

enum class TextVAlignment
{
    TOP = 0,
    CENTER = 1,
    BOTTOM = 2,
};

} // namespace e2d
