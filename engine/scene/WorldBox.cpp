#include "scene/WorldBox.h"

#include "math/AffineTransform.h"
#include "scene/Node.h"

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

} // namespace e2d
