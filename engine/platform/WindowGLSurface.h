#pragma once

#include "platform/GLSurface.h"

#include <memory>
#include <string>

// An SDL2 window with a GLES2 context made through EGL, so the one GL function
// table serves the window and the headless context alike. Framebuffer 0 is the drawable;
// presenting swaps the window. Main thread only.

struct SDL_Window;

namespace e2d {

class WindowGLSurface : public GLSurface
{
public:
    // Whether SDL can open windows here. SDL falls back to an offscreen driver without a
    // display; that counts as none. A display that answers stays connected for the process.
    static bool displayAvailable();
    // SDL's video driver in use ("x11"), or "" when video is not initialised.
    static std::string videoDriverName();

    struct Attributes
    {
        int redBits = 8;
        int greenBits = 8;
        int blueBits = 8;
        int alphaBits = 8;
        int depthBits = 24;
        int stencilBits = 8;
    };

    struct WindowSize
    {
        int width = 0;
        int height = 0;
    };
    // The largest size of the shape `width` : `height`, at most that size, that fits a usable
    // area of `usableWidth` x `usableHeight` (an unknown area, 0, limits nothing).
    static WindowSize fitWindowSize(int width, int height, int usableWidth, int usableHeight);

    // Opens a resizable window of the shape `width` x `height` pixels, at that size when the
    // display holds it, else at the largest size of that shape it holds; null (logged) without a
    // display or a context.
    [[nodiscard]] static std::unique_ptr<WindowGLSurface> create(const std::string& title, int width, int height,
                                                                 const Attributes& attributes);
    ~WindowGLSurface() override;

    WindowGLSurface(const WindowGLSurface&) = delete;
    WindowGLSurface& operator=(const WindowGLSurface&) = delete;

    [[nodiscard]] bool makeCurrent() override;
    bool isCurrent() const override;
    int getDrawableWidth() const override;
    int getDrawableHeight() const override;
    bool drawsToWindow() const override { return true; }
    void present() override;

    SDL_Window* getWindow() const { return window_; }
    unsigned getWindowId() const;
    // The window's size in screen coordinates (mouse events use these).
    int getWindowWidth() const;
    int getWindowHeight() const;

private:
    WindowGLSurface() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
};

} // namespace e2d
