#include "platform/WindowGLSurface.h"

#include "core/Log.h"
#include "renderer/GLFunctions.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

WindowGLSurface::WindowSize WindowGLSurface::fitWindowSize(int width, int height, int usableWidth, int usableHeight)
{
    if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0)
        return {width, height};
    if (width <= usableWidth && height <= usableHeight)
        return {width, height};
    // The side that limits the scale takes the whole usable length; the other keeps the shape,
    // rounded down so the window never spills past the area.
    const int64_t w = width;
    const int64_t h = height;
    if (w * usableHeight <= h * usableWidth)
        return {std::max(1, static_cast<int>(w * usableHeight / h)), usableHeight};
    return {usableWidth, std::max(1, static_cast<int>(h * usableWidth / w))};
}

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

    // A desktop window is not a phone screen: it opens at the largest size of the asked shape that
    // the display's usable area holds (never larger than asked), and the player may resize it.
    SDL_Rect usable{0, 0, 0, 0};
    const bool bounded = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const WindowSize size = fitWindowSize(width, height, bounded ? usable.w : 0, bounded ? usable.h : 0);
    const int x = bounded ? usable.x + (usable.w - size.width) / 2 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = bounded ? usable.y + (usable.h - size.height) / 2 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    surface->window_ = SDL_CreateWindow(title.c_str(), x, y, size.width, size.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!surface->window_)
    {
        log("WindowGLSurface: SDL_CreateWindow: %s", SDL_GetError());
        return nullptr;
    }
    // A window manager's frame (its title bar) comes on top of the usable area; once it is
    // known, the window shrinks so that frame and window fit together.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_PumpEvents();
    if (bounded && SDL_GetWindowBordersSize(surface->window_, &top, &left, &bottom, &right) == 0 &&
        (top + bottom > 0 || left + right > 0))
    {
        const WindowSize framed =
            fitWindowSize(size.width, size.height, usable.w - left - right, usable.h - top - bottom);
        if (framed.width != size.width || framed.height != size.height)
        {
            SDL_SetWindowSize(surface->window_, framed.width, framed.height);
            SDL_SetWindowPosition(surface->window_, usable.x + (usable.w - framed.width) / 2,
                                  usable.y + top + (usable.h - top - bottom - framed.height) / 2);
        }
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
