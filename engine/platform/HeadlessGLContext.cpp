#include "platform/HeadlessGLContext.h"

#include "core/Log.h"
#include "renderer/GLFunctions.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace e2d {
namespace {

bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
    {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height)
{
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    if (!context->init(width, height))
        return nullptr;
    return context;
}

HeadlessGLContext::~HeadlessGLContext()
{
    destroy();
}

bool HeadlessGLContext::init(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        log("HeadlessGLContext: invalid size %d x %d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;

    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        log("HeadlessGLContext: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        log("HeadlessGLContext: eglGetPlatformDisplayEXT is missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        log("HeadlessGLContext: no surfaceless display (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        log("HeadlessGLContext: eglInitialize failed (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    display_ = display;

    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        log("HeadlessGLContext: OpenGL ES API not available");
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
    {
        log("HeadlessGLContext: no GLES2 config (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        log("HeadlessGLContext: eglCreateContext failed (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    context_ = context;

    // Our framebuffer object does the drawing; a tiny pbuffer is only needed where the driver
    // cannot make a context current without a surface.
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE)
        {
            log("HeadlessGLContext: eglCreatePbufferSurface failed (EGL error 0x%04X)",
                static_cast<unsigned>(eglGetError()));
            return false;
        }
        surface_ = surface;
    }
    if (!eglMakeCurrent(display, surface_, surface_, context))
    {
        log("HeadlessGLContext: eglMakeCurrent failed (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    if (!loadGLExtensionFunctions())
        log("HeadlessGLContext: some GL extension entries are missing");
    return createFramebuffer();
}

bool HeadlessGLContext::createFramebuffer()
{
    const char* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
    const GLenum colorFormat = hasExtension(extensions, "GL_OES_rgb8_rgba8") ? GL_RGBA8_OES : GL_RGBA4;
    const bool packedDepth = hasExtension(extensions, "GL_OES_packed_depth_stencil");

    gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::GenRenderbuffers(1, &colorBuffer_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, colorFormat, width_, height_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    gl::GenRenderbuffers(1, &depthStencilBuffer_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, packedDepth ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16, width_,
                            height_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
    if (packedDepth)
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);

    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        log("HeadlessGLContext: framebuffer incomplete (status 0x%04X)", static_cast<unsigned>(status));
        return false;
    }
    gl::Viewport(0, 0, width_, height_);
    return true;
}

bool HeadlessGLContext::makeCurrent()
{
    if (!display_ || !context_)
        return false;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_),
                        static_cast<EGLSurface>(surface_), static_cast<EGLContext>(context_)))
    {
        log("HeadlessGLContext: eglMakeCurrent failed (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

HeadlessGLContext::Pixel HeadlessGLContext::readPixel(int x, int y) const
{
    Pixel pixel;
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return pixel;
    uint8_t rgba[4] = {};
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    pixel.r = rgba[0];
    pixel.g = rgba[1];
    pixel.b = rgba[2];
    pixel.a = rgba[3];
    return pixel;
}

std::vector<uint8_t> HeadlessGLContext::readPixels() const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void HeadlessGLContext::destroy()
{
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    if (!display)
        return;
    if (context_ && eglMakeCurrent(display, static_cast<EGLSurface>(surface_), static_cast<EGLSurface>(surface_),
                                   static_cast<EGLContext>(context_)))
    {
        if (depthStencilBuffer_)
            gl::DeleteRenderbuffers(1, &depthStencilBuffer_);
        if (colorBuffer_)
            gl::DeleteRenderbuffers(1, &colorBuffer_);
        if (framebuffer_)
            gl::DeleteFramebuffers(1, &framebuffer_);
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    if (context_)
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    // NOTE: no eglTerminate. It unloads Mesa's driver, whose few process-lifetime allocations
    // then look leaked to the sanitizers; the display is per process and the OS reclaims it.
    eglReleaseThread();
    display_ = context_ = surface_ = nullptr;
    framebuffer_ = colorBuffer_ = depthStencilBuffer_ = 0;
}

} // namespace e2d
