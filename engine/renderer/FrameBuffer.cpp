/*
 * Keeps a registry of live framebuffer objects, which constructor and destructor maintain, so that
 * one call can clear them all. The default object adopts the framebuffer bound when it is first
 * requested, and is bound again after each clear.
 */
#include "renderer/FrameBuffer.h"

#include "renderer/GLFunctions.h"

#include <set>
#include <vector>

namespace e2d::experimental {
namespace {

std::set<FrameBuffer*>& liveFrameBuffers()
{
    static std::set<FrameBuffer*> frameBuffers;
    return frameBuffers;
}

FrameBuffer* gDefaultFBO = nullptr; // not retained; cleared when it dies

} // namespace

FrameBuffer::FrameBuffer()
{
    liveFrameBuffers().insert(this);
}

FrameBuffer::~FrameBuffer()
{
    // The default object only borrowed its GL name, so it must not delete it.
    if (!isDefault_ && fbo_ != 0)
    {
        GLuint name = fbo_;
        gl::DeleteFramebuffers(1, &name);
    }
    liveFrameBuffers().erase(this);
    if (gDefaultFBO == this)
        gDefaultFBO = nullptr;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view)
{
    // An existing default is returned even when the view is null.
    if (gDefaultFBO)
        return gDefaultFBO;
    if (!view)
        return nullptr;
    auto* frameBuffer = new FrameBuffer();
    GLint bound = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    frameBuffer->fbo_ = static_cast<unsigned>(bound);
    frameBuffer->isDefault_ = true;
    frameBuffer->autorelease();
    gDefaultFBO = frameBuffer;
    return frameBuffer;
}

void FrameBuffer::applyDefaultFBO()
{
    if (gDefaultFBO)
        gDefaultFBO->applyFBO();
}

void FrameBuffer::clearAllFBOs()
{
    // A copy: nothing here should add or remove one, but the set is never walked while it could.
    const std::vector<FrameBuffer*> frameBuffers(liveFrameBuffers().begin(), liveFrameBuffers().end());
    for (FrameBuffer* frameBuffer : frameBuffers)
        frameBuffer->clearFBO();
}

void FrameBuffer::applyFBO()
{
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The status query runs once per object, on its first bind.
    if (!isDefault_ && fboBindingDirty_)
    {
        fboBindingDirty_ = false;
        gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    }
}

void FrameBuffer::clearFBO()
{
    // glClear acts on the bound framebuffer, so binding comes first. It also obeys the write
    // masks: with depth writes off, the depth would stay uncleared.
    applyFBO();
    gl::ClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    gl::ClearDepthf(clearDepth_);
    gl::ClearStencil(clearStencil_);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyDefaultFBO();
}

} // namespace e2d::experimental
