/*
 * Fills a draw command for indexed triangles and derives its material id from the program state,
 * texture and blend function. The command must be set up by init before applyMaterial, which puts
 * the stored values into GL state and hands the program state this command's own model-view
 * matrix.
 */
#include "renderer/TrianglesCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"

namespace e2d {

TrianglesCommand::TrianglesCommand()
{
    type_ = Type::TRIANGLES_COMMAND;
}

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalZOrder, unsigned textureId, GLProgramState* glProgramState,
                            const BlendFunc& blendType, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelView, flags);
    triangles_ = triangles;
    if (triangles_.indexCount < 0)
        triangles_.indexCount = 0;
    // Drops a trailing partial triangle: 8 indices become 6, and 2 become 0.
    triangles_.indexCount -= triangles_.indexCount % 3;
    modelView_ = modelView;
    // The id is worked out again only when one of its inputs changes, so a command reused with the
    // same material skips it.
    if (textureId != textureId_ || blendType != blendType_ || glProgramState != glProgramState_)
    {
        textureId_ = textureId;
        blendType_ = blendType;
        glProgramState_ = glProgramState;
        updateMaterialId();
    }
}

void TrianglesCommand::updateMaterialId()
{
    // With user uniforms the command stays in the batch but applies its material on its own.
    if (glProgramState_ && glProgramState_->getUniformValueCount() > 0)
    {
        materialId_ = 0;
        return;
    }
    materialId_ = computeMaterialId(glProgramState_, textureId_, blendType_);
}

void TrianglesCommand::applyMaterial() const
{
    GLStateCache::bindTexture(textureId_);
    GLStateCache::blendFunc(blendType_.src, blendType_.dst);
    if (glProgramState_)
        glProgramState_->apply(modelView_);
}

} // namespace e2d
