#pragma once

#include "platform/GLView.h"

#include <memory>
#include <string>

// The Linux GL view over the headless GL context: the surface is the context's framebuffer, a
// frame is finished by flushing it, and there is no keyboard. Tests and `--headless` use it.
// TODO: the windowed view comes with the SDL platform layer.

namespace e2d {

class HeadlessGLContext;

class GLViewImpl : public GLView
{
public:
    // A view over a headless context of its own at the default profile (640 x 960 pixels);
    // autoreleased, null when the context cannot be made.
    static GLViewImpl* create(const std::string& viewName);
    // A view over a context someone else owns and keeps alive longer than the view; autoreleased.
    static GLViewImpl* createWithContext(HeadlessGLContext* context);

    ~GLViewImpl() override;

    void end() override;
    bool isOpenGLReady() override { return context_ != nullptr; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool /*open*/) override {}

    HeadlessGLContext* getContext() const { return context_; }

private:
    GLViewImpl() = default;
    void initWithContext(HeadlessGLContext* context);

    std::unique_ptr<HeadlessGLContext> ownedContext_;
    HeadlessGLContext* context_ = nullptr; // ownedContext_ or not owned
};

} // namespace e2d
