#pragma once

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <array>

// The nine-slice sprite's geometry as pure functions: where each of the nine cells lies in the
// texture, and where each slice sits once the node has a content size. Kept apart from the node
// so it can be checked without a GL context. All values are in points.

namespace e2d::ui {

// The slots of the nine cells, in the order the node keeps its slices.
enum Scale9Cell : int
{
    kTopLeft = 0,
    kTop,
    kTopRight,
    kLeft,
    kCentre,
    kRight,
    kBottomLeft,
    kBottom,
    kBottomRight,
    kCellCount,
};

struct Scale9Cuts
{
    // Texture-space rectangle of each cell (unrotated size; the slice sprite carries the rotated
    // flag). A cell with a width or height of 0 or less gets no slice.
    std::array<Rect, kCellCount> cells;
    // Unscaled sizes of the three reference cells.
    Size topLeftSize;
    Size centreSize;
    Size bottomRightSize;
    // How far the visible centre lies from the centre of the untrimmed centre cell.
    Vec2 centreOffset;
};

// Cuts a frame into nine cells. insets: x = left column width, y = top row height, width and
// height = the centre cell's, measured in the untrimmed image with y pointing down; the caller
// replaces zero insets by its default before calling.
Scale9Cuts computeScale9Cuts(const Rect& spriteRect, bool rotated, const Vec2& offset, const Size& untrimmedSize,
                             const Rect& insets, bool ninePatch);

struct Scale9Placement
{
    Vec2 anchor;
    Vec2 position;
    // Only the axes a slice stretches along differ from 1.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// Places the nine slices for a content size. A content size below the corners' sum gives negative
// scales (the corners overlap); a centre of zero width or height gets scale 0 on that axis and the
// far column or row sits at the end of the stretchable extent.
std::array<Scale9Placement, kCellCount> computeScale9Placements(const Size& contentSize, const Scale9Cuts& cuts);

} // namespace e2d::ui
