#include "renderer/CameraGL.h"

#include "core/Director.h"
#include "math/Mat4.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"

#include <cstddef>
#include <cstdint>

namespace e2d::CameraGL {

namespace {

// The framebuffer whose whole depth buffer clearFrame left at the far plane (1), until the next
// camera clear in that same frame; nothing draws in between.
bool gDepthAtFarPlane = false;
GLint gDepthAtFarPlaneFramebuffer = 0;
uint32_t gDepthAtFarPlaneFrame = 0;

GLint boundFramebuffer()
{
    GLint bound = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

// Normalized device coordinates: top-left, bottom-left, top-right, bottom-right.
const ColorTexQuad& farPlaneQuad()
{
    static const ColorTexQuad quad = [] {
        ColorTexQuad q;
        const Color4B black(0, 0, 0, 255);
        q.tl = {Vec3(-1, 1, 0), black, {0, 1}};
        q.bl = {Vec3(-1, -1, 0), black, {0, 0}};
        q.tr = {Vec3(1, 1, 0), black, {1, 1}};
        q.br = {Vec3(1, -1, 0), black, {1, 0}};
        return q;
    }();
    return quad;
}

} // namespace

void setViewport(int x, int y, int width, int height)
{
    gl::Viewport(x, y, width, height);
}

void clearFrame(Renderer* renderer, experimental::FrameBuffer* defaultFBO)
{
    gDepthAtFarPlane = false;
    GLfloat clearDepth = 0.0f;
    gl::GetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    const GLint bound = boundFramebuffer();
    // The default framebuffer object is the only one there is, and it clears to depth 1. When it
    // is the bound target and the depth would be cleared to 1 anyway, its clear of colour and
    // stencil takes the depth along: one pass over the packed depth-stencil buffer instead of the
    // renderer's colour and depth, then colour and stencil again. The colour left is its own either way.
    if (!renderer || !defaultFBO || bound != static_cast<GLint>(defaultFBO->getFBO()) || clearDepth != 1.0f)
    {
        if (renderer)
            renderer->clear();
        experimental::FrameBuffer::clearAllFBOs();
        return;
    }
    gl::DepthMask(GL_TRUE);
    experimental::FrameBuffer::clearAllFBOs();
    gl::DepthMask(GL_FALSE);
    if (RenderState::StateBlock* defaults = RenderState::StateBlock::getDefault())
        defaults->setDepthWrite(false);
    GLfloat depthRange[2] = {0.0f, 1.0f};
    gl::GetFloatv(GL_DEPTH_RANGE, depthRange);
    gDepthAtFarPlane = depthRange[1] == 1.0f;
    gDepthAtFarPlaneFramebuffer = bound;
    gDepthAtFarPlaneFrame = Director::getInstance()->getTotalFrames();
}

void clearDepthToFarPlane()
{
    const bool alreadyThere = gDepthAtFarPlane && boundFramebuffer() == gDepthAtFarPlaneFramebuffer &&
                              Director::getInstance()->getTotalFrames() == gDepthAtFarPlaneFrame;
    gDepthAtFarPlane = false;
    if (alreadyThere)
    {
        // The drawn path leaves every stencil bit writable; so does this one.
        gl::StencilMask(0xFFFFF);
        return;
    }

    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl::StencilMask(0);

    const GLboolean depthTest = gl::IsEnabled(GL_DEPTH_TEST);
    GLint depthFunc = GL_LESS;
    gl::GetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    GLboolean depthWrite = GL_FALSE;
    gl::GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);

    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_ALWAYS);

    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_CAMERA_CLEAR);
    GLProgramState* state = program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    if (state)
    {
        state->setUniformFloat("depth", 1.0f);
        state->apply(Mat4::IDENTITY);

        const ColorTexQuad& quad = farPlaneQuad();
        const auto* base = reinterpret_cast<const unsigned char*>(&quad);
        const GLsizei stride = sizeof(ColorTexVertex);
        GLStateCache::bindVAO(0);
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        GLStateCache::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                                          (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                                          (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
        gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                                base + offsetof(ColorTexVertex, vertices));
        gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                base + offsetof(ColorTexVertex, colors));
        gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                                base + offsetof(ColorTexVertex, texCoords));
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        static const GLushort kIndices[] = {0, 1, 2, 3, 2, 1};
        gl::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
    }

    if (!depthTest)
        gl::Disable(GL_DEPTH_TEST);
    gl::DepthFunc(static_cast<GLenum>(depthFunc));
    if (!depthWrite)
        gl::DepthMask(GL_FALSE);
    gl::StencilMask(0xFFFFF);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace e2d::CameraGL
