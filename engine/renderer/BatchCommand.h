#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

#include <cstdint>

namespace e2d {

class GLProgram;
class TextureAtlas;

// Draws every quad of a texture atlas in one call, with the atlas's own vertex buffer; never
// merged with other commands.
class BatchCommand : public RenderCommand
{
public:
    BatchCommand();
    ~BatchCommand() override;

    // The program and the atlas are not retained; they must live until the end of the frame.
    void init(float globalZOrder, GLProgram* program, const BlendFunc& blendType, TextureAtlas* textureAtlas,
              const Mat4& modelView, uint32_t flags);
    // Uses the program with the command's matrix, binds the texture, sets the blend function
    // and draws the atlas. Does nothing without a program or an atlas.
    void execute();

    unsigned getTextureId() const { return textureId_; }
    GLProgram* getGLProgram() const { return program_; }
    BlendFunc getBlendType() const { return blendType_; }
    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    const Mat4& getModelView() const { return modelView_; }

private:
    unsigned textureId_ = 0;
    GLProgram* program_ = nullptr; // not retained
    BlendFunc blendType_ = BlendFunc::DISABLE;
    TextureAtlas* textureAtlas_ = nullptr; // not retained
    Mat4 modelView_;
};

} // namespace e2d
