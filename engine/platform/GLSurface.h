#pragma once

// What a view draws on: a GL context with a drawable, either a window (whose framebuffer 0 is
// shown) or an offscreen one (whose renderer makes a framebuffer object to stand in for it).

namespace e2d {

class E2DES2Renderer;

class GLSurface
{
public:
    virtual ~GLSurface() = default;

    // Makes the context current on this thread; false (logged) on failure.
    [[nodiscard]] virtual bool makeCurrent() = 0;
    virtual bool isCurrent() const = 0;
    // The drawable's size in pixels.
    virtual int getDrawableWidth() const = 0;
    virtual int getDrawableHeight() const = 0;
    // True when framebuffer 0 is the drawable and `present` shows it.
    virtual bool drawsToWindow() const = 0;
    // Shows the finished frame (a window swaps; an offscreen surface only flushes).
    virtual void present() = 0;
    // A renderer the surface already brings along (the headless context's); null when the view
    // must make its own.
    virtual E2DES2Renderer* getRenderer() const { return nullptr; }
};

} // namespace e2d
