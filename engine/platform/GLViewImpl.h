#pragma once

#include "platform/GLView.h"

#include <string>

// The Linux GL view: a GLView bound to the platform view `E2DEAGLView` (a window, or a headless
// context in tests and `--headless`), which presents frames, takes the keyboard and owns the
// content scale. The wrapper does not retain the platform view; the window holding it does.

namespace e2d {

class HeadlessGLContext;

class GLViewImpl : public GLView
{
public:
    // Colour format name and depth format every platform view is made with; RGB565 and 16-bit
    // depth until `convertContextAttrs` finds the game's attributes.
    static const char* getPixelFormat();
    static unsigned getDepthFormat();
    // RGBA8 when all four colour sizes are 8; packed 24/8 depth-stencil for depth 24 and
    // stencil 8. Anything else leaves the value concerned as it was.
    static void convertContextAttrs();
    // Back to RGB565 and 16-bit depth (tests).
    static void resetFormats();

    // Wraps a platform view: sizes from its drawable. Autoreleased; null when `eaglView` is null.
    static GLViewImpl* createWithEAGLView(E2DEAGLView* eaglView);
    // A full-screen view at the device profile's size: a window when the platform view opens
    // windows, otherwise a headless context of its own; multiple touch on. Autoreleased, null
    // when the surface cannot be made. The name is not stored.
    static GLViewImpl* create(const std::string& viewName);
    // A view over a context someone else owns and keeps alive longer than the view; autoreleased.
    static GLViewImpl* createWithContext(HeadlessGLContext* context);

    ~GLViewImpl() override;

    // Destroys the main-loop driver, takes the platform view out of its window and releases
    // the reference the owner (the Director) held.
    void end() override;
    bool isOpenGLReady() override { return eaglView_ != nullptr; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    // Pumps the window's events (touches, text, life cycle).
    void pollEvents() override;
    // In a window the design is always shown whole, letterboxed where the window's shape
    // differs from it, whatever the policy asked: a player can give a desktop window any shape,
    // and a policy that changes the design size would lay the game out for a screen it never had.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) override;
    bool setContentScaleFactor(float scaleFactor) override;
    float getContentScaleFactor() const override;
    bool isRetinaDisplay() const override;
    E2DEAGLView* getEAGLView() const override { return eaglView_; }

private:
    GLViewImpl() = default;
    void initWithEAGLView(E2DEAGLView* eaglView);

    E2DEAGLView* eaglView_ = nullptr; // not retained; the window holds it
};

} // namespace e2d
