/*
 * Turns a node's own rectangle into world-space bounds, and finds what a container visibly covers
 * by walking down its children. In shownBox the descent stops at a sized node that does not fill
 * the screen, whose content box is the answer.
 */
#include "scene/WorldBox.h"

#include "core/Director.h"
#include "math/AffineTransform.h"
#include "scene/Node.h"

#include <algorithm>

namespace e2d {

Rect worldBox(const Node* node, const Rect& local)
{
    return RectApplyAffineTransform(local, node->getNodeToWorldAffineTransform());
}

Rect worldBox(const Node* node)
{
    const Size& size = node->getContentSize();
    return worldBox(node, Rect(0.0f, 0.0f, size.width, size.height));
}

Rect shownBox(const Node* node)
{
    const Size& size = node->getContentSize();
    const Size screen = Director::getInstance()->getWinSize();
    const bool sized = size.width > 0.0f && size.height > 0.0f;
    // While the window width is still 0 nothing counts as filling the screen; without this test
    // every sized node would.
    const bool fills = screen.width > 0.0f && size.width >= screen.width && size.height >= screen.height;
    if (sized && !fills)
        return worldBox(node);
    Rect box;
    for (const Node* child : node->getChildrenConst())
    {
        if (!child->isVisible())
            continue;
        const Rect part = shownBox(child);
        if (part.size.width <= 0.0f || part.size.height <= 0.0f)
            continue;
        // Width 0 marks a box still unset, so the first part is taken whole instead of being
        // joined with the origin.
        if (box.size.width <= 0.0f)
        {
            box = part;
            continue;
        }
        const float left = std::min(box.getMinX(), part.getMinX());
        const float bottom = std::min(box.getMinY(), part.getMinY());
        box.setRect(left, bottom, std::max(box.getMaxX(), part.getMaxX()) - left,
                    std::max(box.getMaxY(), part.getMaxY()) - bottom);
    }
    return box.size.width <= 0.0f && sized ? worldBox(node) : box;
}

} // namespace e2d
