/*
 * Creates, sizes and deletes the GL framebuffers and renderbuffers behind a view. create runs
 * init, which only generates names and makes the first attachment; resizeFromLayer has to follow
 * before anything is drawn, because it allocates the storage and checks completeness. On success
 * both leave bound the framebuffer that drawing goes to: the multisampling one when it is in use,
 * otherwise the default one. The backing size found in resizeFromLayer sets the size of the
 * multisampling and depth storage, so the attachments match. Creation, resizing and destruction
 * each make the surface's context current first.
 */
#include "platform/E2DES2Renderer.h"

#include "core/Log.h"
#include "platform/GLSurface.h"
#include "renderer/GLFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace e2d {

void printGLError(const char* where, int line)
{
    // GetError hands back one recorded error and clears it, so the error may come from any GL call
    // since the last check, not just from the function named in the log.
    const GLenum error = gl::GetError();
    if (error != GL_NO_ERROR)
        log("OpenGL error 0x%04X in %s %d", static_cast<unsigned>(error), where, line);
}

std::unique_ptr<E2DES2Renderer> E2DES2Renderer::create(unsigned depthFormat, unsigned pixelFormat,
                                                       GLSurface* surface, bool multiSampling,
                                                       unsigned numberOfSamples)
{
    std::unique_ptr<E2DES2Renderer> renderer(new E2DES2Renderer());
    // When init fails halfway, leaving this function destroys the renderer, and its destructor
    // deletes the names generated so far.
    if (!renderer->init(depthFormat, pixelFormat, surface, multiSampling, numberOfSamples))
        return nullptr;
    return renderer;
}

bool E2DES2Renderer::init(unsigned depthFormat, unsigned pixelFormat, GLSurface* surface, bool multiSampling,
                          unsigned numberOfSamples)
{
    if (!surface || !surface->makeCurrent())
        return false;
    // Set only once the context is current, so after an earlier failure the destructor finds null
    // here and makes no GL calls.
    context_ = surface;
    depthFormat_ = depthFormat;
    pixelFormat_ = pixelFormat;
    multiSampling_ = multiSampling;

    // A window's framebuffer 0 is the drawable; offscreen, our own framebuffer stands in for it.
    if (!surface->drawsToWindow())
    {
        gl::GenFramebuffers(1, &defaultFramebuffer_);
        // GL never generates the name 0, so a member still at 0 means that nothing was created,
        // and the destructor skips it.
        if (defaultFramebuffer_ == 0)
        {
            log("Can't create default frame buffer");
            return false;
        }
        gl::GenRenderbuffers(1, &colorRenderbuffer_);
        if (colorRenderbuffer_ == 0)
        {
            log("Can't create default render buffer");
            return false;
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
        // The attachment is by name and lasts, so resizeFromLayer only has to give this
        // renderbuffer storage. Until then the framebuffer is incomplete.
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderbuffer_);
    }
    else
    {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    if (multiSampling_)
    {
        // Both functions are needed: one allocates the multisampled storage, the other copies the
        // resolved picture out of it. Clearing the flag makes the later steps and isMultiSampling
        // treat the renderer as a plain one.
        if (!glFunctions().RenderbufferStorageMultisample || !glFunctions().BlitFramebuffer)
        {
            log("E2DES2Renderer: multisampling is not available; drawing without it");
            multiSampling_ = false;
        }
    }
    if (multiSampling_)
    {
        GLint maxSamples = 0;
        gl::GetIntegerv(kMaxSamples, &maxSamples);
        // The request is capped by what the driver supports: asking for 8 where the maximum is 4
        // gives 4, asking for 2 gives 2. A negative answer counts as 0, so the cast to unsigned
        // cannot turn it into a huge number.
        samplesToUse_ = std::min(static_cast<unsigned>(std::max(maxSamples, 0)), numberOfSamples);
        gl::GenFramebuffers(1, &msaaFramebuffer_);
        if (msaaFramebuffer_ == 0)
        {
            log("Can't create default MSAA frame buffer");
            return false;
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
    }
    printGLError("E2DES2Renderer::init", __LINE__);
    return true;
}

E2DES2Renderer::~E2DES2Renderer()
{
    // GL names mean something only in their own context, so nothing is deleted unless that context
    // can be made current.
    if (!context_ || !context_->makeCurrent())
        return;
    if (defaultFramebuffer_)
        gl::DeleteFramebuffers(1, &defaultFramebuffer_);
    if (msaaFramebuffer_)
        gl::DeleteFramebuffers(1, &msaaFramebuffer_);
    if (colorRenderbuffer_)
        gl::DeleteRenderbuffers(1, &colorRenderbuffer_);
    if (depthBuffer_)
        gl::DeleteRenderbuffers(1, &depthBuffer_);
    if (msaaColorbuffer_)
        gl::DeleteRenderbuffers(1, &msaaColorbuffer_);
    defaultFramebuffer_ = msaaFramebuffer_ = colorRenderbuffer_ = depthBuffer_ = msaaColorbuffer_ = 0;
}

// Can be called for each new drawable size. The default colour and depth renderbuffers keep their
// names and get new storage, while the multisampling colour buffer is deleted and made again. The
// backing size is updated before the later steps, so it may already have changed when the result
// is false.
bool E2DES2Renderer::resizeFromLayer(GLSurface* layer)
{
    if (!layer || !layer->makeCurrent())
        return false;
    const bool window = layer->drawsToWindow();
    if (window)
    {
        // The window system owns the storage of framebuffer 0.
        backingWidth_ = layer->getDrawableWidth();
        backingHeight_ = layer->getDrawableHeight();
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    else
    {
        gl::BindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, pixelFormat_, layer->getDrawableWidth(),
                                layer->getDrawableHeight());
        GLint width = 0;
        GLint height = 0;
        // The size is read back from the storage actually allocated, not taken from the request,
        // and the buffers below use these numbers.
        gl::GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        gl::GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        backingWidth_ = width;
        backingHeight_ = height;
    }

    if (multiSampling_)
    {
        if (msaaColorbuffer_)
        {
            gl::DeleteRenderbuffers(1, &msaaColorbuffer_);
            // Zeroed so that the check after generation cannot mistake the old, deleted name for a
            // new one.
            msaaColorbuffer_ = 0;
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
        gl::GenRenderbuffers(1, &msaaColorbuffer_);
        if (msaaColorbuffer_ == 0)
        {
            log("Can't create MSAA color buffer");
            return false;
        }
        gl::BindRenderbuffer(GL_RENDERBUFFER, msaaColorbuffer_);
        // Colour and depth storage use the same sample count, since a framebuffer whose
        // attachments differ in it is incomplete.
        gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samplesToUse_), pixelFormat_,
                                           backingWidth_, backingHeight_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColorbuffer_);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            log("E2DES2Renderer: multisampling framebuffer incomplete");
            return false;
        }
    }
    printGLError("E2DES2Renderer::resizeFromLayer", __LINE__);

    // A window without multisampling has the depth buffer the window system made for it.
    if (depthFormat_ && (!window || multiSampling_))
    {
        if (!depthBuffer_)
        {
            gl::GenRenderbuffers(1, &depthBuffer_);
            if (depthBuffer_ == 0)
            {
                log("Can't create depth buffer");
                return false;
            }
        }
        gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        if (multiSampling_)
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samplesToUse_), depthFormat_,
                                               backingWidth_, backingHeight_);
        else
            gl::RenderbufferStorage(GL_RENDERBUFFER, depthFormat_, backingWidth_, backingHeight_);
        // This attaches to whichever framebuffer is bound at this point: the multisampling one, or
        // the offscreen default one.
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        // The packed format holds depth and stencil together, so the same renderbuffer fills both
        // attachment points.
        if (depthFormat_ == kDepth24Stencil8)
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        // Puts back the colour renderbuffer, so the binding on return is the same with or without
        // a depth buffer.
        gl::BindRenderbuffer(GL_RENDERBUFFER, multiSampling_ ? msaaColorbuffer_ : colorRenderbuffer_);
    }
    printGLError("E2DES2Renderer::resizeFromLayer", __LINE__);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        log("E2DES2Renderer: framebuffer incomplete (status 0x%04X)", static_cast<unsigned>(status));
        return false;
    }
    return true;
}

Size E2DES2Renderer::backingSize() const
{
    return Size(static_cast<float>(backingWidth_), static_cast<float>(backingHeight_));
}

std::string E2DES2Renderer::description() const
{
    char text[96];
    // On a 64-bit system the cast keeps just the low 32 bits of the address, enough to tell
    // objects apart in a log but not to find one in memory.
    snprintf(text, sizeof(text), "<E2DES2Renderer = %08X | size = %ix%i>",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), backingWidth_, backingHeight_);
    return text;
}

} // namespace e2d
