#pragma once

#include "math/Size.h"

#include <memory>
#include <string>

// Owns the framebuffers a view draws into: on an offscreen surface a framebuffer object with a
// colour renderbuffer standing in for the window; on a window framebuffer 0 itself. Optional
// depth (and stencil, with the packed 24/8 format) and optional multisampling, resolved into
// the default framebuffer when the view presents. GL thread only; the surface must outlive it.

namespace e2d {

class GLSurface;

class E2DES2Renderer
{
public:
    // GL enums of the formats this renderer knows.
    static constexpr unsigned kRGB565 = 0x8D62;
    static constexpr unsigned kRGBA8 = 0x8058;        // GL_RGBA8_OES
    static constexpr unsigned kDepth16 = 0x81A5;      // GL_DEPTH_COMPONENT16
    static constexpr unsigned kDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES
    static constexpr unsigned kMaxSamples = 0x8D57;   // GL_MAX_SAMPLES

    // Makes the surface's context current and creates the default framebuffer and colour
    // renderbuffer (no storage yet) and, with multisampling, the multisampling framebuffer.
    // Null, with the reason logged, when any of it fails. depthFormat 0 means no depth buffer.
    [[nodiscard]] static std::unique_ptr<E2DES2Renderer> create(unsigned depthFormat, unsigned pixelFormat,
                                                                GLSurface* surface, bool multiSampling,
                                                                unsigned numberOfSamples);
    ~E2DES2Renderer();

    E2DES2Renderer(const E2DES2Renderer&) = delete;
    E2DES2Renderer& operator=(const E2DES2Renderer&) = delete;

    // (Re)allocates the storage at the surface's drawable size; true when the framebuffer
    // drawn into is complete.
    bool resizeFromLayer(GLSurface* layer);

    Size backingSize() const;
    int getBackingWidth() const { return backingWidth_; }
    int getBackingHeight() const { return backingHeight_; }
    std::string description() const;

    unsigned colorRenderBuffer() const { return colorRenderbuffer_; }
    unsigned defaultFrameBuffer() const { return defaultFramebuffer_; }
    unsigned msaaFrameBuffer() const { return msaaFramebuffer_; }
    unsigned msaaColorBuffer() const { return msaaColorbuffer_; }
    unsigned depthBuffer() const { return depthBuffer_; }
    unsigned getSamplesToUse() const { return samplesToUse_; }
    bool isMultiSampling() const { return multiSampling_; }
    unsigned getDepthFormat() const { return depthFormat_; }
    unsigned getPixelFormat() const { return pixelFormat_; }
    GLSurface* context() const { return context_; }

private:
    E2DES2Renderer() = default;
    [[nodiscard]] bool init(unsigned depthFormat, unsigned pixelFormat, GLSurface* surface, bool multiSampling,
                            unsigned numberOfSamples);

    int backingWidth_ = 0;
    int backingHeight_ = 0;
    unsigned samplesToUse_ = 0;
    bool multiSampling_ = false;
    unsigned depthFormat_ = 0;
    unsigned pixelFormat_ = 0;
    unsigned defaultFramebuffer_ = 0;
    unsigned colorRenderbuffer_ = 0;
    unsigned depthBuffer_ = 0;
    unsigned msaaFramebuffer_ = 0;
    unsigned msaaColorbuffer_ = 0;
    GLSurface* context_ = nullptr; // not owned
};

// Logs "OpenGL error 0x%04X in %s %d" for a pending GL error; the error is otherwise ignored.
void printGLError(const char* where, int line);

} // namespace e2d
