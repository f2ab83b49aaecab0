/*
 * Collects coloured vertices in three lists, for triangles, points and lines, and draws each with
 * one GL call. drawPolygon appends to the triangle list in main memory and marks it dirty, and
 * draw queues a command for each non-empty list. When a command runs, drawList uploads the list if
 * it is dirty and draws it. init must succeed first, since it allocates the lists and makes the GL
 * buffers, with vertex array objects where they are supported. The lists share one vertex layout
 * and the node's blend function.
 */
#include "scene/DrawNode.h"

#include "core/Configuration.h"
#include "core/Director.h"
#include "core/Log.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace e2d {
namespace {

constexpr GLsizei kStride = sizeof(TexturedVertex2D);

// Each pointer refers to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the
// list's buffer must be bound first; the last argument is a byte offset into it. GL_TRUE on the
// colour maps bytes 0 to 255 onto 0.0 to 1.0.
void setAttributePointers()
{
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(offsetof(TexturedVertex2D, vertices)));
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                            reinterpret_cast<const void*>(offsetof(TexturedVertex2D, colors)));
    gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(offsetof(TexturedVertex2D, texCoords)));
}

// Creates the buffer (and, on the VAO path, the vertex array object) of one list.
void setupList(bool withVao, unsigned* vao, unsigned* vbo, const TexturedVertex2D* data, int capacity)
{
    if (withVao)
    {
        gl::GenVertexArraysOES(1, vao);
        // Bound before the attribute calls below, because the array object records the enables and
        // pointers made while it is bound.
        GLStateCache::bindVAO(*vao);
    }
    gl::GenBuffers(1, vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, *vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * capacity, data, GL_STREAM_DRAW);
    if (withVao)
    {
        gl::EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        gl::EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        gl::EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        setAttributePointers();
        GLStateCache::bindVAO(0);
    }
}

// Grows a list by the larger of its capacity and the request; false when memory runs out.
bool grow(TexturedVertex2D** buffer, int* capacity, int count, int more)
{
    if (count + more <= *capacity)
        return true;
    // With count no larger than the capacity, one step is enough: a capacity of 100 holding 98
    // grows to 200 when asked for 6 more, and to 250 when asked for 150 more.
    const int newCapacity = *capacity + std::max(*capacity, more);
    // realloc leaves the old block valid when it fails, so the list keeps its vertices and
    // capacity.
    auto* grown = static_cast<TexturedVertex2D*>(std::realloc(*buffer, size_t(newCapacity) * kStride));
    if (!grown)
    {
        log("DrawNode: out of memory for %d vertices", newCapacity);
        return false;
    }
    *buffer = grown;
    *capacity = newCapacity;
    return true;
}

Color4B toBytes(const Color4F& c)
{
    // Components must lie between 0 and 1; fractions are cut off, so 0.5 becomes 127.
    return Color4B(uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), uint8_t(c.a * 255));
}

Vec2 perpendicular(const Vec2& v)
{
    // A quarter turn to the left, scaled to length 1: an edge along (5, 0) gives (0, 1).
    return Vec2(-v.y, v.x).getNormalized();
}

} // namespace

DrawNode* DrawNode::create()
{
    auto* node = new (std::nothrow) DrawNode();
    if (node && node->init())
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::~DrawNode()
{
    // free accepts null and zero GL names are skipped, so lists that were never set up need no
    // separate case.
    std::free(buffer_);
    std::free(bufferGLPoint_);
    std::free(bufferGLLine_);
    const unsigned buffers[] = {vbo_, vboGLPoint_, vboGLLine_};
    for (unsigned name : buffers)
        if (name)
            gl::DeleteBuffers(1, &name);
    if (vaoPath_)
    {
        GLStateCache::bindVAO(0);
        const unsigned arrays[] = {vao_, vaoGLPoint_, vaoGLLine_};
        for (unsigned name : arrays)
            if (name)
                gl::DeleteVertexArraysOES(1, &name);
    }
}

bool DrawNode::usesVertexArrays() const
{
    return Configuration::getInstance()->supportsVertexArrayObject() && glVertexArrayObjectsLoaded();
}

bool DrawNode::init()
{
    blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));

    bufferCapacity_ = 0;
    bufferCapacityGLPoint_ = 0;
    bufferCapacityGLLine_ = 0;
    if (!grow(&buffer_, &bufferCapacity_, 0, kInitialTriangleCapacity) ||
        !grow(&bufferGLPoint_, &bufferCapacityGLPoint_, 0, kInitialPointCapacity) ||
        !grow(&bufferGLLine_, &bufferCapacityGLLine_, 0, kInitialLineCapacity))
        return false;

    // Decided once and kept, since drawing and destruction must follow the path on which the
    // buffers were created.
    vaoPath_ = usesVertexArrays();
    setupList(vaoPath_, &vao_, &vbo_, buffer_, bufferCapacity_);
    setupList(vaoPath_, &vaoGLPoint_, &vboGLPoint_, bufferGLPoint_, bufferCapacityGLPoint_);
    setupList(vaoPath_, &vaoGLLine_, &vboGLLine_, bufferGLLine_, bufferCapacityGLLine_);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);

    dirty_ = true;
    dirtyGLPoint_ = true;
    dirtyGLLine_ = true;
    return true;
}

void DrawNode::ensureCapacity(int count)
{
    (void)grow(&buffer_, &bufferCapacity_, bufferCount_, count);
}

void DrawNode::ensureCapacityGLPoint(int count)
{
    (void)grow(&bufferGLPoint_, &bufferCapacityGLPoint_, bufferCountGLPoint_, count);
}

void DrawNode::ensureCapacityGLLine(int count)
{
    (void)grow(&bufferGLLine_, &bufferCapacityGLLine_, bufferCountGLLine_, count);
}

// Fills with a fan of triangles from points[0], which suits convex shapes, then lays two triangles
// along each edge for the border. The border reaches borderWidth to both sides of the edge, so its
// full width is twice that.
void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    // The vertex arithmetic below needs a triangle at least.
    if (!points || count < 3)
    {
        log("DrawNode: drawPolygon needs at least 3 points, got %d", points ? count : 0);
        return;
    }
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // The fill takes count - 2 triangles and the border 2 * count, together 3 * count - 2: a
    // bordered square needs 10 triangles, or 30 vertices, and a plain one 2 triangles, or 6
    // vertices.
    const int added = outline ? 3 * (3 * count - 2) : 3 * (count - 2);
    if (!grow(&buffer_, &bufferCapacity_, bufferCount_, added))
        return;

    // Taken after grow, which may move the block.
    TexturedVertex2D* out = buffer_ + bufferCount_;
    const Color4B fill = toBytes(fillColor);
    for (int i = 0; i < count - 2; ++i)
    {
        *out++ = {points[0], fill, {0, 0}};
        *out++ = {points[i + 1], fill, {0, 0}};
        *out++ = {points[i + 2], fill, {0, 0}};
    }

    if (outline)
    {
        struct Extrude
        {
            Vec2 offset;
            Vec2 normal;
        };
        auto* extrude = static_cast<Extrude*>(std::malloc(sizeof(Extrude) * size_t(count)));
        if (!extrude)
        {
            log("DrawNode: out of memory for an outline of %d points", count);
            // bufferCount_ has not moved yet, so the fill written above is not drawn and the next
            // polygon overwrites it.
            return;
        }
        bool folded = false;
        for (int i = 0; i < count; ++i)
        {
            const Vec2 prev = points[(i - 1 + count) % count];
            const Vec2 cur = points[i];
            const Vec2 next = points[(i + 1) % count];
            const Vec2 ma = perpendicular(cur - prev);
            const Vec2 mb = perpendicular(next - cur);
            // The mitre offset is (ma + mb) / (ma . mb + 1), whose end lies at distance 1 from
            // both edge lines. For a right angle with normals (0, 1) and (-1, 0) the divisor is 1
            // and the offset (-1, 1); on a straight run the divisor is 2 and the offset is the
            // normal itself.
            const double denominator = double(ma.dot(mb)) + 1.0;
            // A 180 degree turn has no mitre: its join would be infinitely long.
            Vec2 offset = mb;
            if (denominator > 1e-6)
                offset = (ma + mb) * float(1.0 / denominator);
            else
                folded = true;
            extrude[i] = {offset, mb};
        }
        if (folded)
            log("DrawNode: drawPolygon outline turns back on itself; its join uses the edge normal");
        const Color4B border = toBytes(borderColor);
        for (int i = 0; i < count; ++i)
        {
            const int j = (i + 1) % count;
            const Vec2 e = extrude[i].normal;
            // The texture coordinates are opposite on the two sides, so interpolation passes
            // through zero on the edge line and reaches length 1 at the rims.
            const Tex2F inner{-e.x, -e.y};
            const Tex2F outer{e.x, e.y};
            // Each end uses the offset of its own point, so neighbouring quads meet along the same
            // mitre.
            const Vec2 inner0 = points[i] - extrude[i].offset * borderWidth;
            const Vec2 inner1 = points[j] - extrude[j].offset * borderWidth;
            const Vec2 outer0 = points[i] + extrude[i].offset * borderWidth;
            const Vec2 outer1 = points[j] + extrude[j].offset * borderWidth;
            *out++ = {inner0, border, inner};
            *out++ = {inner1, border, inner};
            *out++ = {outer1, border, outer};
            *out++ = {inner0, border, inner};
            *out++ = {outer0, border, outer};
            *out++ = {outer1, border, outer};
        }
        std::free(extrude);
    }
    bufferCount_ += added;
    dirty_ = true;
}

void DrawNode::clear()
{
    // The memory is kept, so refilling up to the old size needs no allocation.
    bufferCount_ = 0;
    bufferCountGLPoint_ = 0;
    bufferCountGLLine_ = 0;
    dirty_ = true;
    dirtyGLPoint_ = true;
    dirtyGLLine_ = true;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (bufferCount_ > 0)
    {
        customCommand_.init(globalZOrder_, transform, flags);
        // The transform is captured by value because the callback runs after draw has returned;
        // this is a bare pointer, so the node must still exist then.
        customCommand_.func = [this, transform, flags]() { onDraw(transform, flags); };
        renderer->addCommand(&customCommand_);
    }
    if (bufferCountGLPoint_ > 0)
    {
        customCommandGLPoint_.init(globalZOrder_, transform, flags);
        customCommandGLPoint_.func = [this, transform, flags]() { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&customCommandGLPoint_);
    }
    if (bufferCountGLLine_ > 0)
    {
        customCommandGLLine_.init(globalZOrder_, transform, flags);
        customCommandGLLine_.func = [this, transform, flags]() { onDrawGLLine(transform, flags); };
        renderer->addCommand(&customCommandGLLine_);
    }
}

namespace {

// The shared tail of the three draw callbacks: upload when dirty, bind, draw, count.
void drawList(bool withVao, unsigned vao, unsigned vbo, bool* dirty, const TexturedVertex2D* data, int capacity,
              int count, GLenum mode)
{
    if (*dirty)
    {
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * capacity, data, GL_STREAM_DRAW);
        *dirty = false;
    }
    if (withVao)
    {
        GLStateCache::bindVAO(vao);
        // A grown buffer was re-specified above; the VAO keeps pointing at the same name.
    }
    else
    {
        // Without an array object the attribute state is shared by the whole context, so it is set
        // again for each draw, with the buffer bound before the pointers that refer to it.
        GLStateCache::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                                          (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                                          (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        setAttributePointers();
    }
    gl::DrawArrays(mode, 0, count);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    if (withVao)
        GLStateCache::bindVAO(0);
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer)
    {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(unsigned(count));
    }
}

} // namespace

void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    // Triangles use the program set on the node, while points and lines look theirs up by name in
    // the cache. With no program nothing is uploaded and a dirty list stays dirty.
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setBuiltinUniforms(transform);
    GLStateCache::blendFunc(blendFunc_.src, blendFunc_.dst);
    drawList(vaoPath_, vao_, vbo_, &dirty_, buffer_, bufferCapacity_, bufferCount_, GL_TRIANGLES);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE);
    if (!program)
        return;
    program->use();
    program->setBuiltinUniforms(transform);
    GLStateCache::blendFunc(blendFunc_.src, blendFunc_.dst);
    drawList(vaoPath_, vaoGLPoint_, vboGLPoint_, &dirtyGLPoint_, bufferGLPoint_, bufferCapacityGLPoint_,
             bufferCountGLPoint_, GL_POINTS);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program)
        return;
    program->use();
    program->setBuiltinUniforms(transform);
    GLStateCache::blendFunc(blendFunc_.src, blendFunc_.dst);
    // Line width is context state, so it is set before each draw and does not depend on what other
    // code left.
    gl::LineWidth(2);
    drawList(vaoPath_, vaoGLLine_, vboGLLine_, &dirtyGLLine_, bufferGLLine_, bufferCapacityGLLine_,
             bufferCountGLLine_, GL_LINES);
}

} // namespace e2d
