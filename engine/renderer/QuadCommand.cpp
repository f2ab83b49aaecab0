/*
 * Holds one draw request for a run of quads and reduces its texture, program and blend function to
 * a single material id. init() stores the request and refreshes the id through updateMaterialId();
 * the renderer later compares ids and calls applyMaterial() to set the GL state for a draw.
 */
#include "renderer/QuadCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

#include <xxhash.h>

namespace e2d {

uint32_t computeMaterialId(GLProgramState* state, unsigned textureId, const BlendFunc& blend)
{
    const GLProgram* program = state ? state->getGLProgram() : nullptr;
    const int32_t key[4] = {
        static_cast<int32_t>(program ? program->getProgram() : 0),
        static_cast<int32_t>(textureId),
        static_cast<int32_t>(blend.src),
        static_cast<int32_t>(blend.dst),
    };
    return XXH32(key, sizeof(key), 0);
}

QuadCommand::QuadCommand()
{
    type_ = Type::QUAD_COMMAND;
}

QuadCommand::~QuadCommand() = default;

void QuadCommand::init(float globalZOrder, unsigned textureId, GLProgramState* glProgramState,
                       const BlendFunc& blendType, ColorTexQuad* quads, int64_t quadCount, const Mat4& modelView,
                       uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelView, flags);
    quads_ = quads;
    quadCount_ = quadCount;
    modelView_ = modelView;
    // The hash is recomputed only when one of its inputs changes. A uniform value added to the
    // same program state is not noticed here; updateMaterialId() has to run for it to count.
    if (textureId != textureId_ || blendType != blendType_ || glProgramState != glProgramState_)
    {
        textureId_ = textureId;
        blendType_ = blendType;
        glProgramState_ = glProgramState;
        updateMaterialId();
    }
}

void QuadCommand::updateMaterialId()
{
    skipBatching_ = false;
    if (glProgramState_ && glProgramState_->getUniformValueCount() > 0)
    {
        // User uniform values differ per command; such a command is drawn on its own.
        skipBatching_ = true;
        materialId_ = 0;
        return;
    }
    materialId_ = computeMaterialId(glProgramState_, textureId_, blendType_);
}

void QuadCommand::applyMaterial() const
{
    GLStateCache::bindTexture(textureId_);
    GLStateCache::blendFunc(blendType_.src, blendType_.dst);
    // Without a program state, only the texture and blend function are set, and the program in use
    // stays as it was.
    if (glProgramState_)
    {
        glProgramState_->applyProgram(modelView_);
        glProgramState_->applyUniformValues();
    }
}

} // namespace e2d
