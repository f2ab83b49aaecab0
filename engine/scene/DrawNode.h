#pragma once

#include "core/Color.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/CustomCommand.h"
#include "scene/Node.h"

#include <cstdint>

namespace e2d {

// A 2D vertex of the draw node: position, colour, texture coordinate (20 bytes).
struct TexturedVertex2D
{
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(TexturedVertex2D) == 20, "the draw node's vertex stride is 20 bytes");

// Keeps coloured triangles, points and lines in growing client-side buffers and draws each
// non-empty list with one custom command. Owns its buffers and GL objects.
class DrawNode : public Node
{
public:
    static constexpr int kInitialTriangleCapacity = 512;
    static constexpr int kInitialPointCapacity = 64;
    static constexpr int kInitialLineCapacity = 256;

    // An autoreleased node, or null when init fails.
    static DrawNode* create();

    ~DrawNode() override;
    DrawNode(const DrawNode&) = delete;
    DrawNode& operator=(const DrawNode&) = delete;

    bool init() override;

    // A polygon filled with fillColor and, when borderWidth > 0 and the border is not
    // transparent, outlined. Fewer than three points add nothing (logged).
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Empties the three lists; capacities and buffers stay.
    void clear();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    void setBlendFunc(const BlendFunc& blendFunc) { blendFunc_ = blendFunc; }

    // Counts and capacities in vertices.
    int getTriangleVertexCount() const { return bufferCount_; }
    int getTriangleCapacity() const { return bufferCapacity_; }
    int getPointCount() const { return bufferCountGLPoint_; }
    int getLineVertexCount() const { return bufferCountGLLine_; }
    const TexturedVertex2D* getTriangleVertices() const { return buffer_; }

protected:
    DrawNode() = default;

    void ensureCapacity(int count);
    void ensureCapacityGLPoint(int count);
    void ensureCapacityGLLine(int count);

    void onDraw(const Mat4& transform, uint32_t flags);
    void onDrawGLPoint(const Mat4& transform, uint32_t flags);
    void onDrawGLLine(const Mat4& transform, uint32_t flags);

    bool usesVertexArrays() const;


    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned vaoGLPoint_ = 0;
    unsigned vboGLPoint_ = 0;
    unsigned vaoGLLine_ = 0;
    unsigned vboGLLine_ = 0;

    int bufferCapacity_ = 0;
    int bufferCount_ = 0;
    TexturedVertex2D* buffer_ = nullptr; // owned, malloc'ed

    int bufferCapacityGLPoint_ = 0;
    int bufferCountGLPoint_ = 0;
    TexturedVertex2D* bufferGLPoint_ = nullptr; // owned, malloc'ed
    Color4F pointColor_;
    int pointSize_ = 0;

    int bufferCapacityGLLine_ = 0;
    int bufferCountGLLine_ = 0;
    TexturedVertex2D* bufferGLLine_ = nullptr; // owned, malloc'ed

    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;

    CustomCommand customCommand_;
    CustomCommand customCommandGLPoint_;
    CustomCommand customCommandGLLine_;

    bool dirty_ = false;
    bool dirtyGLPoint_ = false;
    bool dirtyGLLine_ = false;
    // Fixed when init could not use vertex array objects.
    bool vaoPath_ = false;
};

} // namespace e2d
