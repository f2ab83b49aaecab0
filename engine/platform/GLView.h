#pragma once

#include "core/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <cstdint>
#include <string>

// The drawing surface as the engine sees it: the surface size in pixels, the design resolution
// the game lays out in and the policy mapping one onto the other, from which come the scales and
// the viewport. It also turns the platform's raw touches into engine touches. Main thread only.

namespace e2d {

class E2DEAGLView;

enum class ResolutionPolicy : int
{
    STRETCH = 0,
    CROP = 1,
    LETTERBOX = 2,
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNSET = 5,
};

struct GLContextAttrs
{
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
};

class GLView : public Ref
{
public:
    // Touches held at once (slots 0 to 14).
    static constexpr int kMaxTouches = 15;
    // Touches the platform reports in one batch; the rest of a larger batch is dropped.
    static constexpr int kMaxTouchesPerBatch = 10;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Tears the view down and releases the reference its owner held.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollEvents() { pollInputEvents(); }
    virtual void pollInputEvents() {}

    virtual const Size& getFrameSize() const { return screenSize_; }
    // Sets both the surface size and the design size; nothing is recomputed.
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float /*zoomFactor*/) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool /*visible*/) {}
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float /*scaleFactor*/) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }
    // The platform view drawn into; null where there is none.
    virtual E2DEAGLView* getEAGLView() const { return nullptr; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Ignored when the width or height is 0.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return designResolutionSize_; }
    ResolutionPolicy getResolutionPolicy() const { return resolutionPolicy_; }

    // Design points to pixels; the result becomes the cameras' default viewport.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect();

    virtual void setViewName(const std::string& viewName) { viewName_ = viewName; }
    const std::string& getViewName() const { return viewName_; }

    // Touch batches: platform touch ids and pixel points with the origin at the top left. At
    // most `kMaxTouchesPerBatch` entries of a batch are read.
    virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);
    // The mouse wheel turned by lines (positive away from the user) with the pointer at x, y in the
    // view's pixels, as a touch's: dispatched as an EventMouse.
    void handleMouseScroll(float x, float y, float lines);

    const Rect& getViewPortRect() const { return viewPortRect_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

protected:
    GLView() = default;
    // Forgets the touches still down: they belong to this view, and a later view would refuse
    // their ids as already begun.
    ~GLView() override;

    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(int eventCode, int num, const intptr_t ids[], const float xs[], const float ys[]);
    // A point of the view's pixels in design points from the top left, as a touch keeps it.
    Vec2 toDesignPoint(float x, float y) const;

    Size screenSize_;
    Size designResolutionSize_;
    Rect viewPortRect_;
    std::string viewName_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    ResolutionPolicy resolutionPolicy_ = ResolutionPolicy::UNSET;
};

} // namespace e2d
