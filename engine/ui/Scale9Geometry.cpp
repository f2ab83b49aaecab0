#include "ui/Scale9Geometry.h"

#include <algorithm>

#include <cmath>

namespace e2d::ui {
namespace {

// A nine-patch image keeps a one-pixel marker border; its outer cells are pulled in by this much
// so the markers never show.
constexpr float kPatchInset = 1.4f;

// Per cell: which of x, y, width, height move by the marker inset (+1 grows, -1 shrinks).
struct PatchPull
{
    float dx, dy, dw, dh;
};

constexpr std::array<PatchPull, kCellCount> kPatchUnrotated = {{
    {1, 1, -1, -1}, // top-left
    {0, 1, 0, -1},  // top
    {0, 1, -1, -1}, // top-right
    {1, 0, -1, 0},  // left
    {0, 0, 0, 0},   // centre
    {0, 0, -1, 0},  // right
    {1, 0, -1, -1}, // bottom-left
    {0, 0, 0, -1},  // bottom
    {0, 0, -1, -1}, // bottom-right
}};

constexpr std::array<PatchPull, kCellCount> kPatchRotated = {{
    {0, 1, -1, -1}, // top-left
    {0, 0, 0, -1},  // top
    {0, 0, -1, -1}, // top-right
    {0, 1, -1, 0},  // left
    {0, 0, 0, 0},   // centre
    {0, 0, -1, 0},  // right
    {1, 1, -1, -1}, // bottom-left
    {1, 0, 0, -1},  // bottom
    {1, 0, -1, -1}, // bottom-right
}};

Rect clipTo(const Rect& cell, const Rect& area)
{
    const float x = std::max(cell.getMinX(), area.getMinX());
    const float y = std::max(cell.getMinY(), area.getMinY());
    const float w = std::max(0.0f, std::min(cell.getMaxX(), area.getMaxX()) - x);
    const float h = std::max(0.0f, std::min(cell.getMaxY(), area.getMaxY()) - y);
    return Rect(x, y, w, h);
}

} // namespace

Scale9Cuts computeScale9Cuts(const Rect& spriteRect, bool rotated, const Vec2& offset, const Size& untrimmedSize,
                             const Rect& insets, bool ninePatch)
{
    const float W = untrimmedSize.width;
    const float H = untrimmedSize.height;
    const Rect& R = spriteRect;

    // Where the trimmed image starts inside the untrimmed one.
    const float px = std::ceil(offset.x + (W - R.size.width) * 0.5f);
    const float py = std::ceil(offset.y + (H - R.size.height) * 0.5f);
    const float originX = rotated ? R.origin.x - py : R.origin.x - px;
    const float originY = rotated ? R.origin.y - px : R.origin.y - py;

    const float l = insets.origin.x;
    const float t = insets.origin.y;
    const float cw = insets.size.width;
    const float ch = insets.size.height;
    const float colX[3] = {0.0f, l, l + cw};
    const float colW[3] = {l, cw, W - l - cw};
    const float rowY[3] = {0.0f, t, t + ch};
    const float rowH[3] = {t, ch, H - t - ch};

    Scale9Cuts cuts;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            cuts.cells[row * 3 + col] = Rect(colX[col], rowY[row], colW[col], rowH[row]);
    }
    Rect topLeftRef = cuts.cells[kTopLeft];
    Rect centreRef = cuts.cells[kCentre];
    Rect bottomRightRef = cuts.cells[kBottomRight];

    if (l + cw <= W || t + ch <= H)
    {
        const Rect trimmed(px, py, R.size.width, R.size.height);
        for (Rect& cell : cuts.cells)
            cell = clipTo(cell, trimmed);
    }

    // Rotated frames lie turned by a quarter turn in the atlas: a point (x, y) of the image is at
    // (originX + H - y, originY + x) there; the rectangles keep their unrotated sizes.
    auto toTexture = [&](Rect& r) {
        if (rotated)
            r.origin.set(originX + H - r.origin.y - r.size.height, originY + r.origin.x);
        else
            r.origin.set(r.origin.x + originX, r.origin.y + originY);
    };
    for (Rect& cell : cuts.cells)
        toTexture(cell);
    toTexture(topLeftRef);
    toTexture(centreRef);
    toTexture(bottomRightRef);

    cuts.topLeftSize = topLeftRef.size;
    cuts.centreSize = centreRef.size;
    cuts.bottomRightSize = bottomRightRef.size;
    if (ninePatch)
    {
        cuts.topLeftSize = Size(cuts.topLeftSize.width - 1.0f, cuts.topLeftSize.height - 1.0f);
        cuts.bottomRightSize = Size(cuts.bottomRightSize.width - 1.0f, cuts.bottomRightSize.height - 1.0f);
    }

    const Rect& C = cuts.cells[kCentre];
    const Rect& U = centreRef;
    if (rotated)
        cuts.centreOffset = Vec2((C.origin.y + C.size.width / 2) - (U.origin.y + U.size.width / 2),
                                 (C.origin.x + C.size.height / 2) - (U.origin.x + U.size.height / 2));
    else
        cuts.centreOffset = Vec2((C.origin.x + C.size.width / 2) - (U.origin.x + U.size.width / 2),
                                 (U.origin.y + U.size.height / 2) - (C.origin.y + C.size.height / 2));

    if (ninePatch)
    {
        const auto& pulls = rotated ? kPatchRotated : kPatchUnrotated;
        for (int i = 0; i < kCellCount; ++i)
        {
            Rect& cell = cuts.cells[i];
            const PatchPull& p = pulls[i];
            cell = Rect(cell.origin.x + p.dx * kPatchInset, cell.origin.y + p.dy * kPatchInset,
                        cell.size.width + p.dw * kPatchInset, cell.size.height + p.dh * kPatchInset);
        }
    }
    return cuts;
}

std::array<Scale9Placement, kCellCount> computeScale9Placements(const Size& contentSize, const Scale9Cuts& cuts)
{
    const float sizableWidth = contentSize.width - cuts.topLeftSize.width - cuts.bottomRightSize.width;
    const float sizableHeight = contentSize.height - cuts.topLeftSize.height - cuts.bottomRightSize.height;
    // A centre of no extent cannot stretch: it gets scale 0 and the far column or row goes to the
    // end of the stretchable extent instead of dividing by zero.
    const float h = cuts.centreSize.width != 0.0f ? sizableWidth / cuts.centreSize.width : 0.0f;
    const float v = cuts.centreSize.height != 0.0f ? sizableHeight / cuts.centreSize.height : 0.0f;
    const float rescaledWidth = cuts.centreSize.width != 0.0f ? cuts.centreSize.width * h : sizableWidth;
    const float rescaledHeight = cuts.centreSize.height != 0.0f ? cuts.centreSize.height * v : sizableHeight;

    const float left = cuts.topLeftSize.width;
    const float bottom = cuts.bottomRightSize.height;
    const float right = left + rescaledWidth;
    const float top = bottom + rescaledHeight;
    const float centreX = left + rescaledWidth * 0.5f + h * cuts.centreOffset.x;
    const float centreY = bottom + rescaledHeight * 0.5f + v * cuts.centreOffset.y;

    std::array<Scale9Placement, kCellCount> p;
    p[kBottomLeft] = {Vec2(1, 1), Vec2(left, bottom)};
    p[kBottomRight] = {Vec2(0, 1), Vec2(right, bottom)};
    p[kTopLeft] = {Vec2(1, 0), Vec2(left, top)};
    p[kTopRight] = {Vec2(0, 0), Vec2(right, top)};
    p[kLeft] = {Vec2(1, 0.5f), Vec2(left, centreY), 1.0f, v};
    p[kRight] = {Vec2(0, 0.5f), Vec2(right, centreY), 1.0f, v};
    p[kTop] = {Vec2(0.5f, 0), Vec2(centreX, top), h, 1.0f};
    p[kBottom] = {Vec2(0.5f, 1), Vec2(centreX, bottom), h, 1.0f};
    p[kCentre] = {Vec2(0.5f, 0.5f), Vec2(centreX, centreY), h, v};
    return p;
}

} // namespace e2d::ui
