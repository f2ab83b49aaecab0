#pragma once

#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderCommand.h"

#include <cstdint>

namespace e2d {

class GLProgramState;
struct ColorTexVertex;

// Indexed triangles with one texture, program state and blend function; batched like quads.
class TrianglesCommand : public RenderCommand
{
public:
    // Not owned; must live until the end of the frame.
    struct Triangles
    {
        ColorTexVertex* verts = nullptr;
        unsigned short* indices = nullptr;
        int64_t vertCount = 0;
        int64_t indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override;

    // The index count is cut down to a multiple of 3.
    void init(float globalZOrder, unsigned textureId, GLProgramState* glProgramState, const BlendFunc& blendType,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags);
    void updateMaterialId();
    uint32_t getMaterialId() const { return materialId_; }
    // Binds the texture, sets the blend function and fully applies the program state.
    void applyMaterial() const;

    unsigned getTextureId() const { return textureId_; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    BlendFunc getBlendType() const { return blendType_; }
    const Triangles& getTriangles() const { return triangles_; }
    int64_t getVertexCount() const { return triangles_.vertCount; }
    int64_t getIndexCount() const { return triangles_.indexCount; }
    const Mat4& getModelView() const { return modelView_; }

private:
    uint32_t materialId_ = 0;
    unsigned textureId_ = 0;
    GLProgramState* glProgramState_ = nullptr; // not retained
    BlendFunc blendType_ = BlendFunc::DISABLE;
    Triangles triangles_;
    Mat4 modelView_;
};

} // namespace e2d
