#pragma once

#include "math/Rect.h"
#include "renderer/CustomCommand.h"
#include "scene/Node.h"

namespace e2d {

// A node whose subtree draws only inside an axis-aligned rectangle, through the GL scissor test
// switched on by a command queued before its visit and off by one queued after it. The
// rectangle is the world-space bounding box of the region; a clipping node inside another clips
// to the intersection and gives the outer box back when it is done.
class ClippingRectangleNode : public Node
{
public:
    static ClippingRectangleNode* create(const Rect& clippingRegion);
    static ClippingRectangleNode* create();

    ~ClippingRectangleNode() override;

    const Rect& getClippingRegion() const { return clippingRegion_; }
    void setClippingRegion(const Rect& clippingRegion) { clippingRegion_ = clippingRegion; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // The box the region covers in world points.
    Rect getWorldClippingBox() const;

protected:
    ClippingRectangleNode() = default;

    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    Rect clippingRegion_;
    bool clippingEnabled_ = true;
    // Whether this visit's before step switched scissoring on, so the after step undoes only that.
    bool scissorPushed_ = false;
    CustomCommand beforeVisitCommand_;
    CustomCommand afterVisitCommand_;
};

} // namespace e2d
