#include "platform/WindowGLSurface.h"

#include "core/Log.h"
#include "renderer/GLFunctions.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace e2d {
namespace {

// SDL's stand-ins for a missing display: they open no window anyone can see.
bool isDisplaylessDriver(const char* driver)
{
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

bool displayNamed()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool initVideo()
{
    // Every GL call goes through one table filled from EGL; the window's context must be an
    // EGL one too.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // NOTE: an X server refuses a connection now and then right after another one closed; SDL
    // then quietly picks its offscreen driver. A named display gets a few more tries.
    constexpr int kAttempts = 10;
    for (int attempt = 1;; ++attempt)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        if (!isDisplaylessDriver(SDL_GetCurrentVideoDriver()) || !displayNamed() || attempt == kAttempts)
            return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// NOTE: once a display answered, SDL's video and its GL library stay loaded for the process.
// Closing them unloads the GL driver (and SDL's D-Bus link), whose process-lifetime
// allocations would then look leaked, and reconnecting for every window is what X servers
// refuse now and then.
bool gVideoHeld = false;

bool holdVideo()
{
    if (gVideoHeld)
        return true;
    if (!initVideo())
        return false;
    if (isDisplaylessDriver(SDL_GetCurrentVideoDriver()))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        log("WindowGLSurface: SDL_GL_LoadLibrary: %s", SDL_GetError());
    gVideoHeld = true;
    return true;
}

} // namespace

bool WindowGLSurface::displayAvailable()
{
    return holdVideo();
}

std::string WindowGLSurface::videoDriverName()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

std::unique_ptr<WindowGLSurface> WindowGLSurface::create(const std::string& title, int width, int height,
                                                         const Attributes& attributes)
{
    if (width <= 0 || height <= 0)
    {
        log("WindowGLSurface: invalid size %d x %d", width, height);
        return nullptr;
    }
    if (!holdVideo())
    {
        log("WindowGLSurface: no display (SDL has no video driver that opens windows here)");
        return nullptr;
    }
    std::unique_ptr<WindowGLSurface> surface(new WindowGLSurface());

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // The device has one screen size: the window never resizes.
    surface->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!surface->window_)
    {
        log("WindowGLSurface: SDL_CreateWindow: %s", SDL_GetError());
        return nullptr;
    }
    surface->context_ = SDL_GL_CreateContext(surface->window_);
    if (!surface->context_)
    {
        log("WindowGLSurface: SDL_GL_CreateContext: %s", SDL_GetError());
        return nullptr;
    }
    if (!surface->makeCurrent())
        return nullptr;
    // The frame loop paces itself; a blocking swap would pace it twice.
    SDL_GL_SetSwapInterval(0);
    if (!loadGLExtensionFunctions())
        log("WindowGLSurface: some GL extension entries are missing");
    return surface;
}

WindowGLSurface::~WindowGLSurface()
{
    if (context_)
    {
        if (SDL_GL_GetCurrentContext() == context_)
            SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_)
        SDL_DestroyWindow(window_);
}

bool WindowGLSurface::makeCurrent()
{
    if (!window_ || !context_)
        return false;
    if (SDL_GL_MakeCurrent(window_, context_) != 0)
    {
        log("WindowGLSurface: SDL_GL_MakeCurrent: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool WindowGLSurface::isCurrent() const
{
    return context_ && SDL_GL_GetCurrentContext() == context_;
}

int WindowGLSurface::getDrawableWidth() const
{
    int width = 0;
    int height = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &width, &height);
    return width;
}

int WindowGLSurface::getDrawableHeight() const
{
    int width = 0;
    int height = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &width, &height);
    return height;
}

void WindowGLSurface::present()
{
    if (window_)
        SDL_GL_SwapWindow(window_);
}

unsigned WindowGLSurface::getWindowId() const
{
    return window_ ? SDL_GetWindowID(window_) : 0;
}

int WindowGLSurface::getWindowWidth() const
{
    int width = 0;
    if (window_)
        SDL_GetWindowSize(window_, &width, nullptr);
    return width;
}

int WindowGLSurface::getWindowHeight() const
{
    int height = 0;
    if (window_)
        SDL_GetWindowSize(window_, nullptr, &height);
    return height;
}

} // namespace e2d
