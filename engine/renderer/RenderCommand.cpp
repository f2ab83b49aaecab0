/*
 * Sets up the sort data shared by all commands; both branches write is3D_ and depth_, so a reused
 * command keeps neither from its previous init().
 */
#include "renderer/RenderCommand.h"

#include "math/Mat4.h"
#include "scene/Camera.h"

namespace e2d {

RenderCommand::~RenderCommand() = default;

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    globalOrder_ = globalZOrder;
    if (flags & kFlagsRenderAs3D)
    {
        is3D_ = true;
        const Camera* camera = Camera::getVisitingCamera();
        depth_ = camera ? camera->getDepthInView(modelViewTransform) : 0.0f;
    }
    else
    {
        is3D_ = false;
        depth_ = 0.0f;
    }
}

} // namespace e2d
