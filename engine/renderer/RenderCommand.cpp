#include "renderer/RenderCommand.h"

#include "math/Mat4.h"

namespace e2d {

RenderCommand::~RenderCommand() = default;

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    (void)modelViewTransform;
    globalOrder_ = globalZOrder;
    if (flags & kFlagsRenderAs3D)
    {
        is3D_ = true;
        // TODO: depth = the visiting camera's depth of the matrix's origin, once cameras exist.
        depth_ = 0.0f;
    }
    else
    {
        is3D_ = false;
        depth_ = 0.0f;
    }
}

} // namespace e2d
