#pragma once

#include "core/Color.h"
#include "core/Ref.h"

#include <cstdint>

namespace e2d {

class GLView;

namespace experimental {

// A camera's viewport as fractions of the window.
struct Viewport
{
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// A GL framebuffer object with its clear values. The only one in this system is the default,
// which wraps the GL view's framebuffer and is cleared at the start of every frame.
// Main thread only.
class FrameBuffer : public Ref
{
public:
    // The default framebuffer object, created on first use around the framebuffer bound now;
    // null without a view. Autoreleased when created; the caller keeps a reference.
    static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
    static void applyDefaultFBO();
    // Clears every live framebuffer object; the Director calls it each frame.
    static void clearAllFBOs();

    ~FrameBuffer() override;
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    void applyFBO();
    void clearFBO();

    unsigned getFBO() const { return fbo_; }
    bool isDefaultFBO() const { return isDefault_; }

private:
    FrameBuffer();

    unsigned fbo_ = 0;
    bool fboBindingDirty_ = true;
    Color4F clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float clearDepth_ = 1.0f;
    int8_t clearStencil_ = 0;
    // TODO: colour and depth-stencil render targets; nothing in this system makes one.
    bool isDefault_ = false;
};

} // namespace experimental
} // namespace e2d
