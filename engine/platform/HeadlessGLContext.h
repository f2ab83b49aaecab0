#pragma once

#include "platform/GLSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace e2d {

class E2DES2Renderer;

// A GLES2 context without a window: Mesa's surfaceless EGL platform. Its renderer draws into a
// framebuffer object that stands in for a window (by default colour RGBA8, depth 24 /
// stencil 8). Used by the tests and the headless mode. One per process is the intended use.
class HeadlessGLContext : public GLSurface
{
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 960;

    struct Pixel
    {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
    };

    // Creates the context, makes it current with its framebuffer bound and the viewport set,
    // and loads the GL extension entries. Null (with a log line saying why) on failure.
    // pixelFormat and depthFormat are E2DES2Renderer's GL enums (depth 0: none); a format the
    // driver lacks falls back to RGBA4 colour or 16-bit depth.
    [[nodiscard]] static std::unique_ptr<HeadlessGLContext> create(int width = kDefaultWidth,
                                                                   int height = kDefaultHeight,
                                                                   unsigned pixelFormat = 0x8058,
                                                                   unsigned depthFormat = 0x88F0,
                                                                   bool multiSampling = false,
                                                                   unsigned numberOfSamples = 0);
    ~HeadlessGLContext() override;

    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    // Makes the context current on this thread and binds its framebuffer.
    [[nodiscard]] bool makeCurrent() override;
    bool isCurrent() const override;
    int getDrawableWidth() const override { return width_; }
    int getDrawableHeight() const override { return height_; }
    bool drawsToWindow() const override { return false; }
    // Nothing is shown; the frame only has to reach the framebuffer.
    void present() override;
    E2DES2Renderer* getRenderer() const override { return renderer_.get(); }

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The framebuffer object that stands in for a window's default framebuffer (the
    // multisampling one, drawn into, when multisampling is on).
    unsigned getFramebuffer() const;

    // Reads one pixel of the framebuffer; the origin is the bottom left. Out-of-range points
    // read as all zero.
    Pixel readPixel(int x, int y) const;
    // The whole framebuffer, RGBA, rows from the bottom up.
    std::vector<uint8_t> readPixels() const;

private:
    HeadlessGLContext() = default;
    [[nodiscard]] bool init(int width, int height, unsigned pixelFormat, unsigned depthFormat, bool multiSampling,
                            unsigned numberOfSamples);
    void destroy();

    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface; only when surfaceless contexts are not supported
    std::unique_ptr<E2DES2Renderer> renderer_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace e2d
