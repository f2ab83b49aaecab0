/*
 * Brings up a GLES2 context on EGL's surfaceless platform and gives it a renderer whose
 * framebuffer object receives the drawing. The steps of init depend on each other: display, API,
 * config, context, making it current, GL entry points, then the renderer, which needs a current
 * context. Each EGL handle is stored as soon as it exists, so when a later step fails, the
 * destructor can release what was made so far. Reading pixels and presenting act on whichever
 * context is current on the calling thread, so makeCurrent must come first if another one has
 * taken over.
 */
#include "platform/HeadlessGLContext.h"

#include "core/Log.h"
#include "platform/E2DES2Renderer.h"
#include "renderer/GLFunctions.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace e2d {
namespace {

// Finds a whole name in a space-separated extension list. A bare strstr would also accept a longer
// name that merely starts with the one wanted, so both neighbours of a match must be a space or an
// end of the list. A null list, which EGL and GL return on failure, counts as having no
// extensions.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
    {
        // The test for the start of the list comes first, so p[-1] is never read before the string
        // begins.
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height, unsigned pixelFormat,
                                                             unsigned depthFormat, bool multiSampling,
                                                             unsigned numberOfSamples)
{
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    if (!context->init(width, height, pixelFormat, depthFormat, multiSampling, numberOfSamples))
        return nullptr;
    return context;
}

HeadlessGLContext::~HeadlessGLContext()
{
    destroy();
}

bool HeadlessGLContext::init(int width, int height, unsigned pixelFormat, unsigned depthFormat, bool multiSampling,
                             unsigned numberOfSamples)
{
    if (width <= 0 || height <= 0)
    {
        log("HeadlessGLContext: invalid size %d x %d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;

    // Querying with no display asks for the client extensions, which can be read before a display
    // exists. An EGL without such a list returns null, and that ends in the same failure as a list
    // lacking the name.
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
    // Stored only once initialised: destroy returns at once while this is null, and from here on
    // it cleans up after a failed step.
    display_ = display;

    // EGL creates contexts for the API bound on the calling thread, so this must precede
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        log("HeadlessGLContext: OpenGL ES API not available");
        return false;
    }
    // The colour sizes are minimums, not exact values. The pbuffer bit is asked for because the
    // same config may have to serve the fallback pbuffer below.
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
    // Where no pbuffer was needed, surface_ is still null, which is EGL_NO_SURFACE, and the
    // context becomes current without a surface.
    if (!eglMakeCurrent(display, surface_, surface_, context))
    {
        log("HeadlessGLContext: eglMakeCurrent failed (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    // Needs the current context made above. Missing entries are only logged, and creation goes on.
    if (!loadGLExtensionFunctions())
        log("HeadlessGLContext: some GL extension entries are missing");

    // This is the GL driver's list, separate from the EGL lists checked earlier, and it can be
    // read only with a context current. Colour and depth fall back independently, so RGBA4 may end
    // up paired with packed depth-stencil.
    const char* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
    if (pixelFormat == E2DES2Renderer::kRGBA8 && !hasExtension(extensions, "GL_OES_rgb8_rgba8"))
        pixelFormat = GL_RGBA4;
    if (depthFormat == E2DES2Renderer::kDepth24Stencil8 && !hasExtension(extensions, "GL_OES_packed_depth_stencil"))
        depthFormat = E2DES2Renderer::kDepth16;
    // The renderer receives this object before renderer_ is assigned. If it calls makeCurrent
    // meanwhile, the null check there skips the framebuffer binding.
    renderer_ = E2DES2Renderer::create(depthFormat, pixelFormat, this, multiSampling, numberOfSamples);
    if (!renderer_)
    {
        log("HeadlessGLContext: no renderer");
        return false;
    }
    if (!renderer_->resizeFromLayer(this))
        return false;
    gl::Viewport(0, 0, width_, height_);
    return true;
}

unsigned HeadlessGLContext::getFramebuffer() const
{
    if (!renderer_)
        return 0;
    return renderer_->isMultiSampling() ? renderer_->msaaFrameBuffer() : renderer_->defaultFrameBuffer();
}

bool HeadlessGLContext::isCurrent() const
{
    // Compares with the calling thread's context, so a context current on another thread answers
    // false here.
    return context_ && eglGetCurrentContext() == static_cast<EGLContext>(context_);
}

void HeadlessGLContext::present()
{
    // Flush submits the queued commands without waiting for them to finish.
    gl::Flush();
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
    // The renderer binds nothing yet while it is being made.
    if (renderer_)
        gl::BindFramebuffer(GL_FRAMEBUFFER, getFramebuffer());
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
    // The sizes are widened before multiplying so that the product is not computed in int. The
    // default 640 x 960 takes 2,457,600 bytes. Rows follow each other without padding, so pixel
    // (2, 1) of that image starts at byte (640 + 2) * 4 = 2568.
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
    // The renderer deletes its GL objects while the context still exists.
    renderer_.reset();
    // EGL only marks a context or surface for deletion while it is current, so both are unbound
    // before being destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    if (context_)
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    // NOTE: no eglTerminate. It unloads Mesa's driver, whose few process-lifetime allocations
    // then look leaked to the sanitizers; the display is per process and the OS reclaims it.
    eglReleaseThread();
    // With the display null again, a second call returns at once.
    display_ = context_ = surface_ = nullptr;
}

} // namespace e2d
