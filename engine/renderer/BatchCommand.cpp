/*
 * Captures the state of one atlas draw in init and replays it in execute, so init has to come
 * first.
 */
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace e2d {

BatchCommand::BatchCommand()
{
    type_ = Type::BATCH_COMMAND;
}

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalZOrder, GLProgram* program, const BlendFunc& blendType,
                        TextureAtlas* textureAtlas, const Mat4& modelView, uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelView, flags);
    Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // The texture name is fixed here, while the atlas is read again when drawn. An atlas without a
    // texture gives name 0.
    textureId_ = texture ? texture->getName() : 0;
    program_ = program;
    blendType_ = blendType;
    textureAtlas_ = textureAtlas;
    modelView_ = modelView;
}

void BatchCommand::execute()
{
    if (!program_ || !textureAtlas_)
        return;
    program_->use();
    // Follows use() because GL's plain uniform calls write to the current program.
    program_->setBuiltinUniforms(modelView_);
    GLStateCache::bindTexture(textureId_);
    GLStateCache::blendFunc(blendType_.src, blendType_.dst);
    textureAtlas_->drawAll();
}

} // namespace e2d
