#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

#include <cstdint>

namespace e2d {

class GLProgramState;
struct ColorTexQuad;

// Quads with one texture, program state and blend function. Commands whose material ids match
// are drawn together in one call.
class QuadCommand : public RenderCommand
{
public:
    QuadCommand();
    ~QuadCommand() override;

    // The quads are not copied; they must live until the end of the frame.
    void init(float globalZOrder, unsigned textureId, GLProgramState* glProgramState, const BlendFunc& blendType,
              ColorTexQuad* quads, int64_t quadCount, const Mat4& modelView, uint32_t flags);
    void updateMaterialId();
    uint32_t getMaterialId() const { return materialId_; }
    // Binds the texture, sets the blend function and applies the program and its uniforms.
    void applyMaterial() const;

    unsigned getTextureId() const { return textureId_; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    BlendFunc getBlendType() const { return blendType_; }
    ColorTexQuad* getQuads() const { return quads_; }
    int64_t getQuadCount() const { return quadCount_; }
    const Mat4& getModelView() const { return modelView_; }
    // Consecutive commands with the same non-zero key blend to the same picture in any order
    // (one colour over alpha-only textures, one blend function), so the renderer may draw them
    // grouped by material. 0, the default, keeps the order.
    void setCommuteKey(uint32_t key) { commuteKey_ = key; }
    uint32_t getCommuteKey() const { return commuteKey_; }

private:
    uint32_t commuteKey_ = 0;
    uint32_t materialId_ = 0;
    unsigned textureId_ = 0;
    GLProgramState* glProgramState_ = nullptr; // not retained
    BlendFunc blendType_ = BlendFunc::DISABLE;
    ColorTexQuad* quads_ = nullptr; // not owned
    int64_t quadCount_ = 0;
    Mat4 modelView_;
};

// The material id shared by quad and triangles commands: XXH32 (seed 0) of the program
// object name, texture name, blend source and blend destination.
uint32_t computeMaterialId(GLProgramState* state, unsigned textureId, const BlendFunc& blend);

} // namespace e2d
