/*
 * Clips a subtree with the GL scissor test by queueing one command before and one after the
 * subtree's own visit. When they run, the first pushes this node's world box, cut down to the box
 * on top of a shared stack, and the second pops it and restores the outer box or turns the test
 * off. Pushes and pops must balance, so scissorPushed_ records whether the first command pushed.
 */
#include "scene/ClippingRectangleNode.h"

#include "core/Director.h"
#include "platform/GLView.h"
#include "renderer/GLFunctions.h"
#include "renderer/Renderer.h"

#include <algorithm>

#include <new>
#include <vector>

namespace e2d {

namespace {

// The boxes of the clipping nodes whose subtree is being drawn, innermost last. Main thread only.
std::vector<Rect>& activeBoxes()
{
    static std::vector<Rect> boxes;
    return boxes;
}

Rect intersect(const Rect& a, const Rect& b)
{
    // Boxes that do not overlap would give a negative size, so it is held at zero: x ranges 0 to
    // 10 and 20 to 30 give left 20, right 10 and width 0.
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

void applyBox(const Rect& box)
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view)
        view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
}

} // namespace

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion)
{
    ClippingRectangleNode* node = new (std::nothrow) ClippingRectangleNode();
    if (node && node->init())
    {
        node->clippingRegion_ = clippingRegion;
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingRectangleNode* ClippingRectangleNode::create()
{
    return create(Rect());
}

ClippingRectangleNode::~ClippingRectangleNode() = default;

// Transforms all four corners and returns the smallest upright box around them, because the node
// may be rotated: a 10 x 10 region turned by 45 degrees gives a box about 14.1 wide and high. The
// negated comparisons also send a NaN size to the empty case.
Rect ClippingRectangleNode::getWorldClippingBox() const
{
    // An empty or negative region clips everything.
    if (!(clippingRegion_.size.width > 0.0f) || !(clippingRegion_.size.height > 0.0f))
        return Rect(convertToWorldSpace(clippingRegion_.origin), Size(0.0f, 0.0f));
    const Vec2 o = clippingRegion_.origin;
    const Vec2 corners[4] = {
        convertToWorldSpace(o),
        convertToWorldSpace(Vec2(o.x + clippingRegion_.size.width, o.y)),
        convertToWorldSpace(Vec2(o.x, o.y + clippingRegion_.size.height)),
        convertToWorldSpace(Vec2(o.x + clippingRegion_.size.width, o.y + clippingRegion_.size.height)),
    };
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Vec2& c : corners)
    {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    return Rect(left, bottom, right - left, top - bottom);
}

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    beforeVisitCommand_.init(globalZOrder_);
    // The box is worked out when this callback runs, not during the visit. The callback holds a
    // bare this, so the node must still exist then.
    beforeVisitCommand_.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&beforeVisitCommand_);

    Node::visit(renderer, parentTransform, parentFlags);

    afterVisitCommand_.init(globalZOrder_);
    afterVisitCommand_.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&afterVisitCommand_);
}

void ClippingRectangleNode::onBeforeVisitScissor()
{
    scissorPushed_ = false;
    if (!clippingEnabled_)
        return;
    std::vector<Rect>& boxes = activeBoxes();
    Rect box = getWorldClippingBox();
    if (!boxes.empty())
        box = intersect(boxes.back(), box);
    boxes.push_back(box);
    scissorPushed_ = true;
    gl::Enable(GL_SCISSOR_TEST);
    applyBox(box);
}

void ClippingRectangleNode::onAfterVisitScissor()
{
    // Going by the flag, not by clippingEnabled_, keeps the stack balanced even when clipping is
    // switched between the two commands.
    if (!scissorPushed_)
        return;
    scissorPushed_ = false;
    std::vector<Rect>& boxes = activeBoxes();
    if (!boxes.empty())
        boxes.pop_back();
    if (boxes.empty())
        gl::Disable(GL_SCISSOR_TEST);
    else
        applyBox(boxes.back());
}

} // namespace e2d
