#pragma once

#include "core/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "platform/KeyboardNotificationCenter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The platform view the game shows full screen: a GL surface (an SDL window, or the headless
// context) with the renderer that owns its framebuffers. It presents frames, turns the
// window's mouse and finger events into the GL view's touch batches, and is the first
// responder for keyboard text input. Its frame is in points; its drawable in pixels (points
// times the content scale factor). Main thread only.

union SDL_Event;

namespace e2d {

class E2DES2Renderer;
class GLSurface;
class HeadlessGLContext;
class Image;

// Colour format names of the drawable.
extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;

// A text field shown over the view while it is edited (the edit box's). The view asks it to
// resign when a touch lands elsewhere while the keyboard is up.
class E2DTextFieldView
{
public:
    virtual ~E2DTextFieldView() = default;
    // In the view's points, origin at the top left.
    virtual Rect getFieldFrame() const = 0;
    virtual bool isFieldFirstResponder() const = 0;
    virtual void resignFieldFirstResponder() = 0;
};

class E2DEAGLView : public Ref
{
public:
    // Touches one platform batch carries.
    static constexpr int kMaxTouchesPerBatch = 10;
    // The platform's small system font size, in points.
    static constexpr float kSmallSystemFontSize = 12.0f;

    // Whether views made from a frame open a window (true) or draw into a headless context of
    // their own (false, the default, for tests and `--headless`).
    static void setUsesWindow(bool usesWindow);
    static bool usesWindow();

    // Autoreleased view, or null when the surface cannot be set up ("OpenGL ES 2.O is required."
    // is logged). Missing arguments: RGB565, no depth, no preserved back buffer, no
    // multisampling, 0 samples. The share group is not supported and must be null.
    static E2DEAGLView* viewWithFrame(const Rect& frame);
    static E2DEAGLView* viewWithFrame(const Rect& frame, const char* pixelFormat);
    static E2DEAGLView* viewWithFrame(const Rect& frame, const char* pixelFormat, unsigned depthFormat);
    static E2DEAGLView* viewWithFrame(const Rect& frame, const char* pixelFormat, unsigned depthFormat,
                                      bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                      unsigned numberOfSamples);
    // A view over a surface someone else owns and keeps alive longer than the view (the tests'
    // shared headless context); it draws with the surface's own renderer when it has one.
    static E2DEAGLView* viewWithSurface(GLSurface* surface);

    ~E2DEAGLView() override;

    // "Superview": a window holds the one reference a shown view needs. Removing releases it.
    void addToSuperview();
    void removeFromSuperview();
    bool hasSuperview() const { return inSuperview_; }

    // The drawable's size in pixels: bounds truncated, times the content scale, truncated.
    int getWidth() const;
    int getHeight() const;
    const Rect& getFrame() const { return frame_; }
    Rect getBounds() const { return Rect(0, 0, frame_.size.width, frame_.size.height); }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scale);

    bool setupSurfaceWithSharegroup(void* sharegroup);
    // Asks for a layout pass on the next `layoutIfNeeded` (the next tick).
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    // Resizes the renderer from the surface and draws one frame at once.
    void layoutSubviews();
    // Presents the finished frame: resolves multisampling, discards what need not be kept
    // (only where the driver can), shows the drawable.
    void swapBuffers();
    // Makes the surface's context current and binds the framebuffer drawn into.
    bool makeContextCurrent();
    // The drawable's pixels as they are now (call it after drawing, before presenting), rows
    // from the top; autoreleased, null without a surface.
    Image* captureImage();

    static unsigned convertPixelFormat(const char* pixelFormat);
    Vec2 convertPointFromViewToSurface(const Vec2& point) const;
    Rect convertRectFromViewToSurface(const Rect& rect) const;

    const char* getPixelFormat() const { return pixelformat_; }
    unsigned getDepthFormat() const { return depthFormat_; }
    const Size& getSurfaceSize() const { return size_; }
    GLSurface* getContext() const { return context_; }
    E2DES2Renderer* getRenderer() const { return renderer_; }
    bool isMultiSampling() const { return multiSampling_; }
    void setMultiSampling(bool multiSampling) { multiSampling_ = multiSampling; }
    bool isDiscardFramebufferSupported() const { return discardFramebufferSupported_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }

    // Touch batches in pixels from the top left, at most `kMaxTouchesPerBatch` each; they go to
    // the Director's GL view.
    void touchesBegan(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void touchesMoved(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void touchesEnded(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void touchesCancelled(int count, const intptr_t ids[], const float xs[], const float ys[]);

    // A window resized by the player: the frame follows the window's drawable, and the GL view
    // keeps its design size in the new pixels (a window letterboxes, see GLViewImpl).
    void onWindowResized();

    // Window events: drains SDL's queue into touches, text input and the application
    // delegate. Does nothing for a view without a window.
    void pumpEvents();
    // The events of one poll, in order. Text-input events in a row are one insertion, so a
    // commit SDL splits into several events is typed (or refused) whole.
    void handleEvents(const SDL_Event* events, size_t count);
    // One event as a poll of its own.
    void handleEvent(const SDL_Event& event);

    // Responder handling and key input.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return isFirstResponder_; }
    bool hasText() const { return false; }
    void insertText(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void unmarkText();
    const std::optional<std::string>& getMarkedText() const { return markedText_; }
    Rect caretRectForPosition() const { return caretRect_; }
    // Where the input method puts its candidate window: a rectangle in the view's points, given
    // to SDL in window coordinates.
    void setTextInputRect(const Rect& rect);
    const Rect& getTextInputRect() const { return textInputRect_; }

    // Text fields over the view; not owned: a field removes itself before it goes.
    void addSubview(E2DTextFieldView* field);
    void removeSubview(E2DTextFieldView* field);
    bool hasSubview(const E2DTextFieldView* field) const;

    // Keyboard notifications.
    void didMoveToWindow();
    void onUIKeyboardNotification(const KeyboardNotification& notification);
    void handleTouchesAfterKeyboardShow();
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    void doAnimationWhenAnotherEditBeClicked();
    bool isKeyboardShown() const { return isKeyboardShown_; }
    const std::optional<KeyboardNotification>& getKeyboardShowNotification() const
    {
        return keyboardShowNotification_;
    }

private:
    E2DEAGLView() = default;
    bool initWithFrame(const Rect& frame, const char* pixelFormat, unsigned depthFormat, bool preserveBackbuffer,
                       void* sharegroup, bool multiSampling, unsigned numberOfSamples);

    enum class Phase
    {
        BEGAN,
        MOVED,
        ENDED,
        CANCELLED,
    };
    // Touches of one phase gather into a batch until the phase changes or it is full.
    void queueTouch(Phase phase, intptr_t id, float x, float y);
    void flushTouches();
    void cancelHeldTouches();
    void handleMouseOrFinger(const SDL_Event& event);
    // A mouse position in window coordinates, in the view's points (where touches are).
    Vec2 mouseInView(float x, float y) const;
    // The wheel, to the scene under the pointer.
    void handleWheel(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    // Sets the frame to the window's drawable in points; false when nothing changed or there
    // is no window.
    bool followWindow();
    void handleKey(const SDL_Event& event);
    // Escape and the back key (AC_Back) reach the scenes as the back key, pressed and released.
    void handleBackKey(const SDL_Event& event);
    void handleOneEvent(const SDL_Event& event);
    void flushTextInput();
    bool touchesInsideEditedField(int count, const float xs[], const float ys[]) const;

    std::unique_ptr<E2DES2Renderer> ownedRenderer_;
    std::unique_ptr<GLSurface> ownedSurface_;
    E2DES2Renderer* renderer_ = nullptr; // ownedRenderer_ or the surface's
    GLSurface* context_ = nullptr;       // ownedSurface_ or not owned
    const char* pixelformat_ = kEAGLColorFormatRGB565;
    unsigned depthFormat_ = 0;
    bool preserveBackbuffer_ = false;
    Size size_;
    bool discardFramebufferSupported_ = false;
    unsigned requestedSamples_ = 0;
    bool multiSampling_ = false;
    Rect frame_;
    float contentScaleFactor_ = 1.0f;
    bool needsLayout_ = true;
    bool inSuperview_ = false;
    bool multipleTouchEnabled_ = false;

    // Text input.
    bool isUseUITextField_ = true;
    bool isFirstResponder_ = false;
    std::optional<std::string> markedText_;
    Rect caretRect_;
    Rect originalRect_;
    std::optional<KeyboardNotification> keyboardShowNotification_;
    bool isKeyboardShown_ = false;
    Rect textInputRect_;
    std::string pendingText_;                 // text-input events of this poll not yet inserted
    std::vector<E2DTextFieldView*> subviews_; // not owned

    // Touch gathering and the presses held now (for a cancel at focus loss).
    Phase pendingPhase_ = Phase::BEGAN;
    int pendingCount_ = 0;
    intptr_t pendingIds_[kMaxTouchesPerBatch] = {};
    float pendingXs_[kMaxTouchesPerBatch] = {};
    float pendingYs_[kMaxTouchesPerBatch] = {};
    std::map<intptr_t, Vec2> heldTouches_;
    std::optional<int64_t> primaryFinger_;
    bool minimized_ = false;
};

} // namespace e2d
