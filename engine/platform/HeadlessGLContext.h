#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace e2d {

// A GLES2 context without a window: Mesa's surfaceless EGL platform, drawing into a
// framebuffer object of our own (colour RGBA8, depth 24 / stencil 8). Used by the tests and
// the headless mode. One per process is the intended use.
class HeadlessGLContext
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
    [[nodiscard]] static std::unique_ptr<HeadlessGLContext> create(int width = kDefaultWidth,
                                                                   int height = kDefaultHeight);
    ~HeadlessGLContext();

    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    // Makes the context current on this thread and binds its framebuffer.
    [[nodiscard]] bool makeCurrent();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The framebuffer object that stands in for a window's default framebuffer.
    unsigned getFramebuffer() const { return framebuffer_; }

    // Reads one pixel of the framebuffer; the origin is the bottom left. Out-of-range points
    // read as all zero.
    Pixel readPixel(int x, int y) const;
    // The whole framebuffer, RGBA, rows from the bottom up.
    std::vector<uint8_t> readPixels() const;

private:
    HeadlessGLContext() = default;
    [[nodiscard]] bool init(int width, int height);
    [[nodiscard]] bool createFramebuffer();
    void destroy();

    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface; only when surfaceless contexts are not supported
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace e2d
