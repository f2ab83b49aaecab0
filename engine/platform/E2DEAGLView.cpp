/*
 * Joins a GL surface, its renderer and SDL input into the view that the Director draws through.
 * Setup takes or makes the surface and finds or makes its renderer; layout then sizes the buffers
 * and fills `size_`, which the input code uses to scale positions. SDL events are gathered into
 * pending text and pending touches, then flushed to the IME dispatcher and the GL view.
 * First-responder state switches text input on and off, and keyboard notifications are converted
 * to design units before they go on to the IME dispatcher.
 */
#include "platform/E2DEAGLView.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/IMEDispatcher.h"
#include "core/Log.h"
#include "platform/ApplicationDelegate.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DES2Renderer.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"
#include "platform/WindowGLSurface.h"
#include "renderer/GLFunctions.h"
#include "renderer/Image.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace e2d {

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormatRGB565";

namespace {

constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kDepthExt = 0x1801;
// The mouse is one more touch; finger ids never take this value.
constexpr intptr_t kMouseTouchId = INTPTR_MIN;

// Read when a view makes its own surface, so a change does not affect a view that already has one.
bool gUsesWindow = false;

// Finds a whole word in a space-separated list. A hit counts only between spaces or the ends of
// the list, so GL_EXT_foo is not found inside GL_EXT_foo_bar. A null list holds nothing. The word
// must not be empty, because the scan moves on by its length.
bool hasWord(const char* list, const char* word)
{
    if (!list)
        return false;
    const size_t length = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += length)
    {
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    }
    return false;
}

WindowGLSurface::Attributes windowAttributes(unsigned pixelFormat, unsigned depthFormat)
{
    WindowGLSurface::Attributes attributes;
    // Only RGB565 sets the colour bits; any other format keeps the defaults of `Attributes`.
    if (pixelFormat == E2DES2Renderer::kRGB565)
    {
        attributes.redBits = 5;
        attributes.greenBits = 6;
        attributes.blueBits = 5;
        attributes.alphaBits = 0;
    }
    // Three outcomes: 24 bits for the packed depth and stencil format, none for 0, and 16 for any
    // other value. Stencil bits come with the packed format alone.
    attributes.depthBits = depthFormat == E2DES2Renderer::kDepth24Stencil8 ? 24
                           : depthFormat == 0                              ? 0
                                                                           : 16;
    attributes.stencilBits = depthFormat == E2DES2Renderer::kDepth24Stencil8 ? 8 : 0;
    return attributes;
}

DeviceProfile::Orientation keyboardOrientation()
{
    // From system version 8 on the keyboard frames come in the interface's own coordinates.
    const DeviceProfile& profile = deviceProfile();
    // PORTRAIT stands here for "no turn needed", however the profile says the device is held.
    return profile.systemVersion >= 8.0f ? DeviceProfile::Orientation::PORTRAIT : profile.orientation;
}

} // namespace

void E2DEAGLView::setUsesWindow(bool usesWindow)
{
    gUsesWindow = usesWindow;
}

bool E2DEAGLView::usesWindow()
{
    return gUsesWindow;
}

E2DEAGLView* E2DEAGLView::viewWithFrame(const Rect& frame)
{
    // A depth format of 0 means no depth buffer, so the short forms give a colour-only view unless
    // the caller names one.
    return viewWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

E2DEAGLView* E2DEAGLView::viewWithFrame(const Rect& frame, const char* pixelFormat)
{
    return viewWithFrame(frame, pixelFormat, 0, false, nullptr, false, 0);
}

E2DEAGLView* E2DEAGLView::viewWithFrame(const Rect& frame, const char* pixelFormat, unsigned depthFormat)
{
    return viewWithFrame(frame, pixelFormat, depthFormat, false, nullptr, false, 0);
}

// Makes, initialises and autoreleases a view, so a caller that wants to keep it must retain it. If
// the setup fails, the half-made view is released and the result is null; the destructor therefore
// has to cope with a missing surface or renderer.
E2DEAGLView* E2DEAGLView::viewWithFrame(const Rect& frame, const char* pixelFormat, unsigned depthFormat,
                                        bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                        unsigned numberOfSamples)
{
    E2DEAGLView* view = new (std::nothrow) E2DEAGLView();
    if (!view)
        return nullptr;
    if (!view->initWithFrame(frame, pixelFormat, depthFormat, preserveBackbuffer, sharegroup, multiSampling,
                             numberOfSamples))
    {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Wraps a surface the caller goes on owning: `context_` is set but `ownedSurface_` is not, so the
// surface must outlive the view. The frame is the drawable's size, and the formats are read back
// from the surface's renderer where it has one, since `swapBuffers` later goes by `depthFormat_`
// to decide whether there is depth to discard.
E2DEAGLView* E2DEAGLView::viewWithSurface(GLSurface* surface)
{
    if (!surface)
        return nullptr;
    E2DEAGLView* view = new (std::nothrow) E2DEAGLView();
    if (!view)
        return nullptr;
    view->context_ = surface;
    view->frame_ = Rect(0, 0, static_cast<float>(surface->getDrawableWidth()),
                        static_cast<float>(surface->getDrawableHeight()));
    if (E2DES2Renderer* renderer = surface->getRenderer())
    {
        view->pixelformat_ =
            renderer->getPixelFormat() == E2DES2Renderer::kRGB565 ? kEAGLColorFormatRGB565 : kEAGLColorFormatRGBA8;
        view->depthFormat_ = renderer->getDepthFormat();
        view->multiSampling_ = renderer->isMultiSampling();
    }
    else
    {
        view->pixelformat_ = kEAGLColorFormatRGBA8;
    }
    if (!view->setupSurfaceWithSharegroup(nullptr))
    {
        view->release();
        return nullptr;
    }
    view->originalRect_ = view->frame_;
    view->autorelease();
    return view;
}

bool E2DEAGLView::initWithFrame(const Rect& frame, const char* pixelFormat, unsigned depthFormat,
                                bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                unsigned numberOfSamples)
{
    frame_ = frame;
    isUseUITextField_ = true;
    // A null format name falls back to RGB565, as in the shortest `viewWithFrame`.
    pixelformat_ = pixelFormat ? pixelFormat : kEAGLColorFormatRGB565;
    depthFormat_ = depthFormat;
    multiSampling_ = multiSampling;
    requestedSamples_ = numberOfSamples;
    preserveBackbuffer_ = preserveBackbuffer;
    markedText_.reset();
    // The drawable is made at the screen's pixel resolution, so the scale comes first here.
    contentScaleFactor_ = deviceProfile().scale;
    if (!setupSurfaceWithSharegroup(sharegroup))
        return false;
    // Taken after the setup, because `followWindow` may have replaced the frame with the size the
    // window really got. The keyboard code later moves the view relative to this rectangle.
    originalRect_ = frame_;
    keyboardShowNotification_.reset();
    return true;
}

E2DEAGLView::~E2DEAGLView()
{
    // Unregistered before anything is torn down: the observer added in `didMoveToWindow` captures
    // a bare `this`, and a later notification would call into a dead view.
    KeyboardNotificationCenter::getInstance()->removeObserver(this);
    if (isFirstResponder_ && context_ && context_->drawsToWindow())
        SDL_StopTextInput();
    // The renderer deletes its GL objects while its surface still exists.
    ownedRenderer_.reset();
    renderer_ = nullptr;
    ownedSurface_.reset();
    context_ = nullptr;
}

// Being in the superview holds one reference, taken here and given back by `removeFromSuperview`.
// The flag keeps a repeated call from counting twice.
void E2DEAGLView::addToSuperview()
{
    if (inSuperview_)
        return;
    inSuperview_ = true;
    retain();
    didMoveToWindow();
}

void E2DEAGLView::removeFromSuperview()
{
    if (!inSuperview_)
        return;
    // Cleared before the release, which may delete the view.
    inSuperview_ = false;
    release();
}

// Truncates twice, once in points and once in pixels: a width of 320.7 at scale 1.5 becomes 320,
// then 480. The height works the same way.
int E2DEAGLView::getWidth() const
{
    return static_cast<int>(static_cast<float>(static_cast<int>(frame_.size.width)) * contentScaleFactor_);
}

int E2DEAGLView::getHeight() const
{
    return static_cast<int>(static_cast<float>(static_cast<int>(frame_.size.height)) * contentScaleFactor_);
}

void E2DEAGLView::setContentScaleFactor(float scale)
{
    // Zero and negative scales are ignored, because `followWindow` and the keyboard code divide by
    // this value.
    if (scale > 0.0f)
        contentScaleFactor_ = scale;
}

// Makes a surface only if none was handed in, then takes the surface's own renderer or builds one
// for it. Without a renderer it returns false and the factory methods drop the view. A share group
// is logged and otherwise ignored.
bool E2DEAGLView::setupSurfaceWithSharegroup(void* sharegroup)
{
    if (sharegroup)
        log("E2DEAGLView: share groups are not supported; the context is not shared");
    const unsigned pixelFormat = convertPixelFormat(pixelformat_);
    if (!context_)
    {
        if (gUsesWindow)
        {
            // Long compositions (a sentence of Chinese) come whole as extended editing events.
            SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
            std::unique_ptr<WindowGLSurface> window = WindowGLSurface::create(
                "Arbor", getWidth(), getHeight(), windowAttributes(pixelFormat, depthFormat_));
            if (window)
            {
                // SDL starts with text input on; here it runs only while the view is first responder.
                SDL_StopTextInput();
                ownedSurface_ = std::move(window);
            }
        }
        else
        {
            ownedSurface_ = HeadlessGLContext::create(getWidth(), getHeight(), pixelFormat, depthFormat_,
                                                      multiSampling_, requestedSamples_);
        }
        // Null when the creation failed. `followWindow` then does nothing, and the check on
        // `renderer_` further down turns it into a failed setup.
        context_ = ownedSurface_.get();
        // The display may have held less than asked: the frame is what the window got.
        followWindow();
    }
    if (context_)
    {
        renderer_ = context_->getRenderer();
        if (!renderer_)
        {
            // A renderer made here belongs to the view, while one that came with the surface is
            // only borrowed; `renderer_` points to whichever is in use.
            ownedRenderer_ =
                E2DES2Renderer::create(depthFormat_, pixelFormat, context_, multiSampling_, requestedSamples_);
            renderer_ = ownedRenderer_.get();
        }
    }
    if (!renderer_)
    {
        log("OpenGL ES 2.O is required.");
        return false;
    }
    // The flag follows what the renderer has, not what was asked for, so later code does not
    // resolve samples that do not exist.
    multiSampling_ = renderer_->isMultiSampling();
    const char* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
    // The extension's name is not enough: its function must have been loaded too, since
    // `swapBuffers` relies on this flag alone.
    discardFramebufferSupported_ =
        hasWord(extensions, "GL_EXT_discard_framebuffer") && glFunctions().DiscardFramebufferEXT != nullptr;
    printGLError("E2DEAGLView::setupSurfaceWithSharegroup", __LINE__);
    return true;
}

void E2DEAGLView::layoutIfNeeded()
{
    if (needsLayout_)
        layoutSubviews();
}

void E2DEAGLView::layoutSubviews()
{
    // Cleared first, so a `layoutIfNeeded` reached from `drawScene` does not run the layout again
    // and a request made while drawing is not lost.
    needsLayout_ = false;
    if (!renderer_ || !context_)
        return;
    // The result is not needed: an incomplete framebuffer shows in the frame drawn next.
    (void)renderer_->resizeFromLayer(context_);
    size_ = renderer_->backingSize();
    // Binds the framebuffer that the scene below is to be drawn into.
    makeContextCurrent();
    // Drawn at once, so a resized surface never shows stale contents.
    Director::getInstance()->drawScene();
}

// Makes the context current and binds the framebuffer for drawing: the multisample one if there is
// one, else the default one. `swapBuffers` resolves the first into the second. Returns false, with
// nothing bound, if there is no surface or it cannot be made current.
bool E2DEAGLView::makeContextCurrent()
{
    if (!context_ || !context_->makeCurrent())
        return false;
    if (renderer_)
        gl::BindFramebuffer(GL_FRAMEBUFFER,
                            renderer_->isMultiSampling() ? renderer_->msaaFrameBuffer() : renderer_->defaultFrameBuffer());
    return true;
}

// Reads the default framebuffer back as an autoreleased RGBA image. The context must already be
// current; the method does not switch to it but returns null, as it does for an empty size,
// multisampling or a failed image.
Image* E2DEAGLView::captureImage()
{
    if (!renderer_ || !context_ || !context_->isCurrent())
        return nullptr;
    const int width = renderer_->getBackingWidth();
    const int height = renderer_->getBackingHeight();
    if (width <= 0 || height <= 0)
        return nullptr;
    if (renderer_->isMultiSampling())
    {
        // TODO: resolve into a plain framebuffer first; multisampled pixels cannot be read.
        log("E2DEAGLView: captureImage: not with multisampling");
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(height));
    gl::BindFramebuffer(GL_FRAMEBUFFER, renderer_->defaultFrameBuffer());
    // A pack alignment of 8 left by other code would pad rows of odd width; with 1, each row is
    // exactly `rowBytes` long.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run from the bottom up; images from the top down.
    std::vector<unsigned char> flipped(pixels.size());
    // With a height of 3, image row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * rowBytes], rowBytes,
                    &flipped[static_cast<size_t>(y) * rowBytes]);
    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    if (!image->initWithRawData(flipped.data(), static_cast<int64_t>(flipped.size()), width, height, 8))
    {
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

// Ends a frame in a fixed order: resolve the samples, discard what need not be kept, present, then
// bind the multisample framebuffer again so that the next frame is drawn into it.
void E2DEAGLView::swapBuffers()
{
    if (!renderer_ || !context_)
        return;
    const bool msaa = renderer_->isMultiSampling();
    const unsigned framebuffer = renderer_->defaultFrameBuffer();
    if (msaa)
    {
        const GLint width = renderer_->getBackingWidth();
        const GLint height = renderer_->getBackingHeight();
        gl::BindFramebuffer(kReadFramebuffer, renderer_->msaaFrameBuffer());
        gl::BindFramebuffer(kDrawFramebuffer, framebuffer);
        // Both rectangles are the same, as a multisample resolve does not scale. Only colour is
        // copied, because depth is not shown.
        gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (discardFramebufferSupported_)
    {
        if (msaa)
        {
            const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
            // Colour stands first in the array, so a count of 1 leaves out the depth entry when
            // the view has no depth buffer. The colour samples can go because the blit has already
            // copied them.
            gl::DiscardFramebufferEXT(kReadFramebuffer, depthFormat_ ? 2 : 1, attachments);
            gl::BindRenderbuffer(GL_RENDERBUFFER, renderer_->colorRenderBuffer());
        }
        else if (depthFormat_)
        {
            // Framebuffer 0 names its buffers differently from a framebuffer object.
            const GLenum attachment = framebuffer == 0 ? kDepthExt : GL_DEPTH_ATTACHMENT;
            // Without multisampling only depth is discarded, since this framebuffer's colour is
            // about to be shown.
            gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gl::DiscardFramebufferEXT(GL_FRAMEBUFFER, 1, &attachment);
        }
    }
    context_->present();
    if (msaa)
        gl::BindFramebuffer(GL_FRAMEBUFFER, renderer_->msaaFrameBuffer());
}

// Compares the text, not the pointer. Any other name, and null, gives RGBA8.
unsigned E2DEAGLView::convertPixelFormat(const char* pixelFormat)
{
    // NOTE: compared with the real RGB565 name, so RGB565 gets RGB565 storage.
    if (pixelFormat && std::strcmp(pixelFormat, kEAGLColorFormatRGB565) == 0)
        return E2DES2Renderer::kRGB565;
    return E2DES2Renderer::kRGBA8;
}

// Scales a point from the view's bounds to backing pixels: with bounds 320 wide and a backing 640
// wide, x 80 becomes 160. Empty bounds give a zero point instead of a division by zero.
Vec2 E2DEAGLView::convertPointFromViewToSurface(const Vec2& point) const
{
    const Rect bounds = getBounds();
    if (bounds.size.width == 0 || bounds.size.height == 0)
        return Vec2();
    return Vec2((point.x - bounds.origin.x) / bounds.size.width * size_.width,
                (point.y - bounds.origin.y) / bounds.size.height * size_.height);
}

// The origin goes through the point conversion, but the size is only scaled, since an offset of
// the bounds must not change it.
Rect E2DEAGLView::convertRectFromViewToSurface(const Rect& rect) const
{
    const Rect bounds = getBounds();
    if (bounds.size.width == 0 || bounds.size.height == 0)
        return Rect();
    const Vec2 origin = convertPointFromViewToSurface(rect.origin);
    return Rect(origin.x, origin.y, rect.size.width * size_.width / bounds.size.width,
                rect.size.height * size_.height / bounds.size.height);
}

// ---------------------------------------------------------------------------------------------
// Touches

void E2DEAGLView::touchesBegan(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    // A touch on the field being edited stays with it; any other ends the editing.
    if (isKeyboardShown_ && !touchesInsideEditedField(std::min(count, kMaxTouchesPerBatch), xs, ys))
        handleTouchesAfterKeyboardShow();
    // A touch that has just ended the editing still goes on to the GL view. Touches beyond
    // `kMaxTouchesPerBatch` are dropped here, so `queueTouch` never lets a batch grow past it.
    if (GLView* glView = Director::getInstance()->getOpenGLView())
        glView->handleTouchesBegin(std::min(count, kMaxTouchesPerBatch), ids, xs, ys);
}

void E2DEAGLView::touchesMoved(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    if (GLView* glView = Director::getInstance()->getOpenGLView())
        glView->handleTouchesMove(std::min(count, kMaxTouchesPerBatch), ids, xs, ys);
}

void E2DEAGLView::touchesEnded(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    if (GLView* glView = Director::getInstance()->getOpenGLView())
        glView->handleTouchesEnd(std::min(count, kMaxTouchesPerBatch), ids, xs, ys);
}

void E2DEAGLView::touchesCancelled(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    if (GLView* glView = Director::getInstance()->getOpenGLView())
        glView->handleTouchesCancel(std::min(count, kMaxTouchesPerBatch), ids, xs, ys);
}

// Gathers touches of one phase into a batch. A new phase or a full batch sends the pending one
// first, which keeps touches in order: began 1, began 2, moved 1 goes out as a batch of two, then
// a batch of one. `heldTouches_` changes on queueing, not on dispatch, so the next event already
// sees the touch as down or up.
void E2DEAGLView::queueTouch(Phase phase, intptr_t id, float x, float y)
{
    if (pendingCount_ > 0 && (pendingPhase_ != phase || pendingCount_ == kMaxTouchesPerBatch))
        flushTouches();
    pendingPhase_ = phase;
    // Moves are not merged, so one id can stand twice in a batch, the older position first.
    pendingIds_[pendingCount_] = id;
    pendingXs_[pendingCount_] = x;
    pendingYs_[pendingCount_] = y;
    ++pendingCount_;
    if (phase == Phase::BEGAN || phase == Phase::MOVED)
        heldTouches_[id] = Vec2(x, y);
    else
        heldTouches_.erase(id);
}

void E2DEAGLView::flushTouches()
{
    if (pendingCount_ == 0)
        return;
    // Copied first: a handler may queue more.
    const int count = pendingCount_;
    intptr_t ids[kMaxTouchesPerBatch];
    float xs[kMaxTouchesPerBatch];
    float ys[kMaxTouchesPerBatch];
    std::copy(pendingIds_, pendingIds_ + count, ids);
    std::copy(pendingXs_, pendingXs_ + count, xs);
    std::copy(pendingYs_, pendingYs_ + count, ys);
    // Emptied before the dispatch, so a flush nested in a handler does not send the same touches
    // again.
    pendingCount_ = 0;
    switch (pendingPhase_)
    {
    case Phase::BEGAN:
        touchesBegan(count, ids, xs, ys);
        break;
    case Phase::MOVED:
        touchesMoved(count, ids, xs, ys);
        break;
    case Phase::ENDED:
        touchesEnded(count, ids, xs, ys);
        break;
    case Phase::CANCELLED:
        touchesCancelled(count, ids, xs, ys);
        break;
    }
}

// Sends what is pending, then a cancel for each touch still down, at its last known position. A
// late move or release of such a touch is ignored afterwards, as it is no longer held. Clearing
// the primary finger lets the next one down take its place.
void E2DEAGLView::cancelHeldTouches()
{
    flushTouches();
    // A copy, because `queueTouch` erases from `heldTouches_` while the loop runs.
    const std::map<intptr_t, Vec2> held = heldTouches_;
    for (const auto& [id, point] : held)
        queueTouch(Phase::CANCELLED, id, point.x, point.y);
    flushTouches();
    heldTouches_.clear();
    primaryFinger_.reset();
}

void E2DEAGLView::pumpEvents()
{
    if (!context_ || !context_->drawsToWindow())
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
    {
        handleOneEvent(event);
        // The extended editing text is SDL's allocation, handed to whoever polls it.
        if (event.type == SDL_TEXTEDITING_EXT)
            SDL_free(event.editExt.text);
    }
    // The last events may have left text or touches pending; without these two calls they would
    // wait for a later pump.
    flushTextInput();
    flushTouches();
}

// Takes events from the caller instead of SDL's queue. Unlike `pumpEvents` it needs no window, and
// it does not free extended editing text, which stays the caller's.
void E2DEAGLView::handleEvents(const SDL_Event* events, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        handleOneEvent(events[i]);
    flushTextInput();
    flushTouches();
}

void E2DEAGLView::handleEvent(const SDL_Event& event)
{
    handleEvents(&event, 1);
}

// Inserts the gathered text as one string. The swap empties the buffer before `insertText` calls
// out, so a nested flush finds nothing to insert twice.
void E2DEAGLView::flushTextInput()
{
    if (pendingText_.empty())
        return;
    std::string text;
    text.swap(pendingText_);
    insertText(text);
}

void E2DEAGLView::handleOneEvent(const SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT)
    {
        // SDL can split a long commit over several text events, so the pieces are joined here.
        // Text that arrives while the view is not first responder is dropped.
        if (isFirstResponder_)
            pendingText_ += event.text.text;
        return;
    }
    // Everything else keeps its order after the text typed before it.
    flushTextInput();
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        handleMouseOrFinger(event);
        return;
    default:
        break;
    }
    // Everything else keeps its order after the touches before it.
    flushTouches();
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_QUIT:
        ApplicationDelegate::get()->applicationWillTerminate();
        break;
    case SDL_TEXTEDITING:
        if (isFirstResponder_)
            setMarkedText(event.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        // Null text is passed on as empty, which `setMarkedText` takes as a dropped composition.
        if (isFirstResponder_)
            setMarkedText(event.editExt.text ? event.editExt.text : "");
        break;
    case SDL_KEYDOWN:
        // The back key goes out whether or not a field is being edited; `handleKey` acts only for
        // the first responder.
        handleBackKey(event);
        handleKey(event);
        break;
    case SDL_KEYUP:
        handleBackKey(event);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    default:
        break;
    }
}

void E2DEAGLView::handleBackKey(const SDL_Event& event)
{
    if (event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.sym != SDLK_AC_BACK)
        return;
    EventKeyboard key(EventKeyboard::KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
}

// Scales a mouse position by drawable size over window size: in a window 800 wide with a drawable
// 1600 wide, x 100 becomes 200. Until a layout has filled `size_`, the size worked out from the
// frame is used. On a surface without a window the position is returned unchanged.
Vec2 E2DEAGLView::mouseInView(float x, float y) const
{
    auto* window = dynamic_cast<WindowGLSurface*>(context_);
    const float width = size_.width > 0 ? size_.width : static_cast<float>(getWidth());
    const float height = size_.height > 0 ? size_.height : static_cast<float>(getHeight());
    // Mouse positions are in window coordinates; touches go on in drawable pixels.
    if (window && window->getWindowWidth() > 0 && window->getWindowHeight() > 0)
        return Vec2(x * width / static_cast<float>(window->getWindowWidth()),
                    y * height / static_cast<float>(window->getWindowHeight()));
    return Vec2(x, y);
}

void E2DEAGLView::handleWheel(const SDL_Event& event)
{
    // The mouse that SDL derives from touches is skipped, as it is for buttons and motion.
    if (event.wheel.which == SDL_TOUCH_MOUSEID)
        return;
    float lines = event.wheel.preciseY;
    // SDL reports a flipped wheel with the opposite sign; negating it gives one meaning to the
    // sign for either setting.
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        lines = -lines;
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (lines == 0.0f || glView == nullptr)
        return;
    const Vec2 point = mouseInView(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY));
    glView->handleMouseScroll(point.x, point.y, lines);
}

// Turns the left mouse button and the fingers into touches. `heldTouches_` guards the steps: a
// touch already down is not begun again, and a move or release without a begin is dropped. The
// mouse cases return from inside the first switch, so only finger events reach the code after it.
void E2DEAGLView::handleMouseOrFinger(const SDL_Event& event)
{
    const float width = size_.width > 0 ? size_.width : static_cast<float>(getWidth());
    const float height = size_.height > 0 ? size_.height : static_cast<float>(getHeight());
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    {
        // The touch events already carry what SDL turns into mouse events.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return;
        const Vec2 point = mouseInView(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (heldTouches_.count(kMouseTouchId) == 0)
            queueTouch(Phase::BEGAN, kMouseTouchId, point.x, point.y);
        return;
    }
    case SDL_MOUSEMOTION:
    {
        // Motion with no button held is not a touch, so hovering sends nothing.
        if (event.motion.which == SDL_TOUCH_MOUSEID || heldTouches_.count(kMouseTouchId) == 0)
            return;
        const Vec2 point = mouseInView(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        queueTouch(Phase::MOVED, kMouseTouchId, point.x, point.y);
        return;
    }
    case SDL_MOUSEBUTTONUP:
    {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            heldTouches_.count(kMouseTouchId) == 0)
            return;
        const Vec2 point = mouseInView(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        queueTouch(Phase::ENDED, kMouseTouchId, point.x, point.y);
        return;
    }
    default:
        break;
    }

    const int64_t finger = event.tfinger.fingerId;
    const auto id = static_cast<intptr_t>(finger);
    // SDL gives finger positions as fractions of the window: 0.5 on a backing 640 wide is pixel
    // 320.
    const float x = event.tfinger.x * width;
    const float y = event.tfinger.y * height;
    if (!multipleTouchEnabled_)
    {
        // One finger at a time: the first one down is the only one forwarded until it lifts.
        if (event.type == SDL_FINGERDOWN && !primaryFinger_)
            primaryFinger_ = finger;
        // With finger 1 down first, finger 2 is ignored. It stays ignored after 1 lifts, until it
        // goes down afresh, because only a finger going down can become the primary one.
        if (!primaryFinger_ || *primaryFinger_ != finger)
            return;
    }
    switch (event.type)
    {
    case SDL_FINGERDOWN:
        if (heldTouches_.count(id) == 0)
            queueTouch(Phase::BEGAN, id, x, y);
        break;
    case SDL_FINGERMOTION:
        if (heldTouches_.count(id) != 0)
            queueTouch(Phase::MOVED, id, x, y);
        break;
    case SDL_FINGERUP:
        if (heldTouches_.count(id) != 0)
            queueTouch(Phase::ENDED, id, x, y);
        // Done outside the held check, so the lift frees the place even if the touch itself is no
        // longer held.
        if (primaryFinger_ && *primaryFinger_ == finger)
            primaryFinger_.reset();
        break;
    default:
        break;
    }
}

void E2DEAGLView::handleWindowEvent(const SDL_Event& event)
{
    auto* window = dynamic_cast<WindowGLSurface*>(context_);
    // Events of other windows are ignored, and so is every window event when the surface is not a
    // window.
    if (!window || event.window.windowID != window->getWindowId())
        return;
    ApplicationDelegate* delegate = ApplicationDelegate::get();
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A press held while the window loses focus never gets its release.
        cancelHeldTouches();
        delegate->applicationWillResignActive();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        delegate->applicationDidBecomeActive();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // `minimized_` pairs the two calls: entering the background is reported once, and the
        // return only after it. SDL also sends a restore when a maximised window goes back to its
        // normal size, which must not count as a return.
        if (!minimized_)
        {
            minimized_ = true;
            delegate->applicationDidEnterBackground();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (minimized_)
        {
            minimized_ = false;
            delegate->applicationWillEnterForeground();
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        onWindowResized();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        delegate->applicationWillTerminate();
        break;
    default:
        break;
    }
}

// Sets the frame to the drawable's size in points and tells whether it changed: 1280 x 720 pixels
// at scale 2 make a frame of 640 x 360. An empty drawable leaves the old frame in place, so no
// zero size reaches the later divisions.
bool E2DEAGLView::followWindow()
{
    auto* window = dynamic_cast<WindowGLSurface*>(context_);
    if (!window || window->getDrawableWidth() <= 0 || window->getDrawableHeight() <= 0)
        return false;
    const Rect frame(0, 0, static_cast<float>(window->getDrawableWidth()) / contentScaleFactor_,
                     static_cast<float>(window->getDrawableHeight()) / contentScaleFactor_);
    if (frame.equals(frame_))
        return false;
    frame_ = frame;
    originalRect_ = frame;
    return true;
}

void E2DEAGLView::onWindowResized()
{
    // Stops when the size is the same, or when the setup has not made a renderer yet.
    if (!followWindow() || !renderer_)
        return;
    (void)renderer_->resizeFromLayer(context_);
    size_ = renderer_->backingSize();
    // The GL view keeps the design size and policy; only its scale and viewport follow.
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (glView && glView->getEAGLView() == this)
    {
        // Read before the frame size changes and set again after it; the repeated call with the
        // same values is what brings scale and viewport up to date.
        const Size design = glView->getDesignResolutionSize();
        const ResolutionPolicy policy = glView->getResolutionPolicy();
        glView->setFrameSize(size_.width, size_.height);
        glView->setDesignResolutionSize(design.width, design.height, policy);
    }
    // Binds the drawing framebuffer again after the work on the buffers above.
    makeContextCurrent();
}

// Handles the keys that do not arrive as text: backspace, return and paste. Plain characters come
// as text input events, so a v without Ctrl does nothing here.
void E2DEAGLView::handleKey(const SDL_Event& event)
{
    if (!isFirstResponder_)
        return;
    switch (event.key.keysym.sym)
    {
    case SDLK_BACKSPACE:
        deleteBackward();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        insertText("\n");
        break;
    case SDLK_v:
        // Paste: the clipboard is one insertion, taken or refused whole.
        if ((event.key.keysym.mod & KMOD_CTRL) != 0)
        {
            if (char* clipboard = SDL_GetClipboardText())
            {
                // Copied so that SDL's buffer, which the caller has to free, is gone before
                // `insertText` calls out.
                const std::string text = clipboard;
                SDL_free(clipboard);
                if (!text.empty())
                    insertText(text);
            }
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Text input

bool E2DEAGLView::canBecomeFirstResponder()
{
    // Asking has a side effect: the marked text is dropped without being committed.
    // `becomeFirstResponder` asks before it looks at its own state, so it ends a composition even
    // if the view already is first responder.
    markedText_.reset();
    return !isUseUITextField_;
}

bool E2DEAGLView::becomeFirstResponder()
{
    // Cleared before the question, because `canBecomeFirstResponder` refuses while this flag is
    // set.
    isUseUITextField_ = false;
    if (!canBecomeFirstResponder())
        return false;
    // A repeated call succeeds without starting text input or showing the keyboard a second time.
    if (isFirstResponder_)
        return true;
    isFirstResponder_ = true;
    if (context_ && context_->drawsToWindow())
    {
        SDL_StartTextInput();
        // Typing is taken from here on: what drives the window by its events waits for this line.
        logInfo("E2DEAGLView: text input started");
    }
    SoftKeyboard::show(frame_.size.width, frame_.size.height);
    return true;
}

bool E2DEAGLView::resignFirstResponder()
{
    isUseUITextField_ = true;
    if (!isFirstResponder_)
        return true;
    // Cleared before the keyboard is hidden, so whatever runs from there on sees the view as
    // resigned.
    isFirstResponder_ = false;
    if (context_ && context_->drawsToWindow())
        SDL_StopTextInput();
    SoftKeyboard::hide(frame_.size.width, frame_.size.height);
    return true;
}

void E2DEAGLView::insertText(const std::string& text)
{
    // Committed text takes the composition's place. It is dropped before the dispatch, so a
    // handler that calls `unmarkText` does not commit it as well.
    markedText_.reset();
    IMEDispatcher::getInstance()->dispatchInsertText(text.data(), text.size());
}

void E2DEAGLView::deleteBackward()
{
    // Drops the whole composition without committing it; the dispatcher is then asked for a single
    // deletion.
    markedText_.reset();
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
}

void E2DEAGLView::setMarkedText(const std::string& text)
{
    // An empty composition means the composition was dropped.
    if (text.empty())
        markedText_.reset();
    else
        markedText_ = text;
    // The field being edited shows the composition; an empty one drops it (the commit comes as
    // text input of its own).
    IMEDispatcher::getInstance()->dispatchMarkedText(text.data(), text.size());
}

void E2DEAGLView::setTextInputRect(const Rect& rect)
{
    // Kept even without a window, as only the SDL call below needs one.
    textInputRect_ = rect;
    auto* window = dynamic_cast<WindowGLSurface*>(context_);
    if (!window || frame_.size.width <= 0 || frame_.size.height <= 0)
        return;
    // Points to window coordinates.
    const float sx = static_cast<float>(window->getWindowWidth()) / frame_.size.width;
    const float sy = static_cast<float>(window->getWindowHeight()) / frame_.size.height;
    SDL_Rect area;
    // With a window 800 wide over a frame of 400 points the factor is 2, so x 50.3 becomes 100.6
    // and rounds to 101.
    area.x = static_cast<int>(std::lround(rect.origin.x * sx));
    area.y = static_cast<int>(std::lround(rect.origin.y * sy));
    area.w = static_cast<int>(std::lround(rect.size.width * sx));
    area.h = static_cast<int>(std::lround(rect.size.height * sy));
    // The system's input method can place its candidate list by this rectangle.
    SDL_SetTextInputRect(&area);
}

// Ignores null and a field that is already listed. The list holds bare pointers and takes no
// reference, so a field must be removed before it is deleted.
void E2DEAGLView::addSubview(E2DTextFieldView* field)
{
    if (field && !hasSubview(field))
        subviews_.push_back(field);
}

void E2DEAGLView::removeSubview(E2DTextFieldView* field)
{
    subviews_.erase(std::remove(subviews_.begin(), subviews_.end(), field), subviews_.end());
}

bool E2DEAGLView::hasSubview(const E2DTextFieldView* field) const
{
    return std::find(subviews_.begin(), subviews_.end(), field) != subviews_.end();
}

// True only if a field is being edited and every touch lies inside its frame, so a single touch
// outside is enough to end the editing. With a backing 640 wide over a frame of 320 points the
// factor is 0.5, and a touch at x 200 is tested at 100 points.
bool E2DEAGLView::touchesInsideEditedField(int count, const float xs[], const float ys[]) const
{
    if (count <= 0)
        return false;
    const E2DTextFieldView* edited = nullptr;
    for (const E2DTextFieldView* field : subviews_)
    {
        if (field->isFieldFirstResponder())
        {
            edited = field;
            break;
        }
    }
    if (!edited)
        return false;
    // Touches come in drawable pixels; the field's frame is in points.
    const float toPointsX = size_.width > 0 ? frame_.size.width / size_.width : 1.0f / contentScaleFactor_;
    const float toPointsY = size_.height > 0 ? frame_.size.height / size_.height : 1.0f / contentScaleFactor_;
    const Rect frame = edited->getFieldFrame();
    for (int i = 0; i < count; ++i)
    {
        if (!frame.containsPoint(Vec2(xs[i] * toPointsX, ys[i] * toPointsY)))
            return false;
    }
    return true;
}

// Commits the composition as ordinary text, where `deleteBackward` and `canBecomeFirstResponder`
// throw it away. It is copied and cleared before the dispatch, so a handler finds no marked text
// that it could commit again.
void E2DEAGLView::unmarkText()
{
    if (!markedText_)
        return;
    const std::string text = *markedText_;
    markedText_.reset();
    IMEDispatcher::getInstance()->dispatchInsertText(text.data(), text.size());
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void E2DEAGLView::didMoveToWindow()
{
    // NOTE: registered once however often the view moves, so each notification arrives once.
    KeyboardNotificationCenter::getInstance()->addObserver(
        this, [this](const KeyboardNotification& notification) { onUIKeyboardNotification(notification); });
}

// Brings the keyboard's frames into design units in three steps: turn them to the interface's
// axes, scale points to pixels, then divide by the GL view's scale. The result goes to the IME
// dispatcher, and the notification's name decides which state is kept.
void E2DEAGLView::onUIKeyboardNotification(const KeyboardNotification& notification)
{
    Rect begin = notification.beginFrame;
    Rect end = notification.endFrame;
    const float w = frame_.size.width;
    const float h = frame_.size.height;
    float reference = h;
    switch (keyboardOrientation())
    {
    case DeviceProfile::Orientation::PORTRAIT:
        // Moves the origin from the top left to the bottom left: in a view 480 high, a keyboard at
        // y 264 with height 216 gets 480 - 264 - 216 = 0. Hidden at y 480, it gets -216, just
        // below the edge.
        begin.origin.y = h - begin.origin.y - begin.size.height;
        end.origin.y = h - end.origin.y - end.size.height;
        break;
    case DeviceProfile::Orientation::PORTRAIT_UPSIDE_DOWN:
        // Upside down, y already counts from the interface's bottom edge, so only x is mirrored.
        begin.origin.x = w - begin.origin.x - begin.size.width;
        end.origin.x = w - end.origin.x - end.size.width;
        break;
    case DeviceProfile::Orientation::LANDSCAPE_RIGHT:
        // In landscape x trades places with y and width with height. For the same reason
        // `reference`, the height seen by the user, becomes the frame's width.
        begin = Rect(begin.origin.y, begin.origin.x, begin.size.height, begin.size.width);
        end = Rect(end.origin.y, end.origin.x, end.size.height, end.size.width);
        reference = w;
        break;
    case DeviceProfile::Orientation::LANDSCAPE_LEFT:
        begin = Rect(begin.origin.y, w - begin.origin.x - begin.size.width, begin.size.height, begin.size.width);
        end = Rect(end.origin.y, w - end.origin.x - end.size.width, end.size.height, end.size.width);
        reference = w;
        break;
    }

    const float scale = contentScaleFactor_;
    auto scaled = [scale](const Rect& r) {
        return Rect(r.origin.x * scale, r.origin.y * scale, r.size.width * scale, r.size.height * scale);
    };
    begin = scaled(begin);
    end = scaled(end);

    if (GLView* glView = Director::getInstance()->getOpenGLView())
    {
        const float offsetY = glView->getViewPortRect().origin.y;
        if (offsetY < 0.0f)
        {
            begin.origin.y += offsetY;
            // A negative viewport origin means that the picture hangs over the screen's lower
            // edge. Subtracting it makes the heights larger: at -40, a height of 216 becomes 256.
            begin.size.height -= offsetY;
            end.size.height -= offsetY;
        }
        const float scaleX = glView->getScaleX();
        const float scaleY = glView->getScaleY();
        auto toDesign = [scaleX, scaleY](const Rect& r) {
            return Rect(r.origin.x / scaleX, r.origin.y / scaleY, r.size.width / scaleX, r.size.height / scaleY);
        };
        // With a scale of 0 the division is left out and the frames stay in pixels.
        if (scaleX != 0.0f && scaleY != 0.0f)
        {
            begin = toDesign(begin);
            end = toDesign(end);
        }
    }

    IMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = static_cast<float>(notification.duration);
    IMEDispatcher* dispatcher = IMEDispatcher::getInstance();
    switch (notification.name)
    {
    case KeyboardNotification::Name::WILL_SHOW:
        // Kept so that `doAnimationWhenAnotherEditBeClicked` can post it again.
        keyboardShowNotification_ = notification;
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case KeyboardNotification::Name::DID_SHOW:
        dispatcher->dispatchKeyboardDidShow(info);
        caretRect_ = end;
        caretRect_.origin.y = reference - (end.origin.y + end.size.height + kSmallSystemFontSize);
        caretRect_.size.height = 0;
        // Set only now, so touches outside the field start to end the editing once the keyboard is
        // fully up, not while it is still sliding in.
        isKeyboardShown_ = true;
        break;
    case KeyboardNotification::Name::WILL_HIDE:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case KeyboardNotification::Name::DID_HIDE:
        caretRect_ = Rect();
        dispatcher->dispatchKeyboardDidHide(info);
        isKeyboardShown_ = false;
        break;
    }
}

void E2DEAGLView::handleTouchesAfterKeyboardShow()
{
    // Walked on a copy: the field resigning leaves the view.
    const std::vector<E2DTextFieldView*> fields = subviews_;
    for (E2DTextFieldView* field : fields)
    {
        // The list may change while the copy is walked, so a pointer is looked up in the live list
        // before it is used. The loop stops after the first field that resigns.
        if (hasSubview(field) && field->isFieldFirstResponder())
        {
            field->resignFieldFirstResponder();
            break;
        }
    }
}

void E2DEAGLView::doAnimationWhenKeyboardMoveWithDuration(float /*duration*/, float distance)
{
    // A window cannot slide; the frame records where the view would be.
    GLView* glView = Director::getInstance()->getOpenGLView();
    const float scaleY = glView ? glView->getScaleY() : 1.0f;
    // From design units to pixels to points: a distance of 100 at a GL scale of 1.5 and a content
    // scale of 2 is 75 points. A negative distance counts as 0 and so puts the frame back in its
    // original place.
    const float d = std::max(distance, 0.0f) * scaleY / contentScaleFactor_;
    // Starts from the original rectangle, not the current frame, so repeated calls do not add up.
    Rect frame = originalRect_;
    switch (keyboardOrientation())
    {
    case DeviceProfile::Orientation::PORTRAIT:
        frame.origin.y -= d;
        break;
    case DeviceProfile::Orientation::PORTRAIT_UPSIDE_DOWN:
        frame.origin.y += d;
        break;
    case DeviceProfile::Orientation::LANDSCAPE_RIGHT:
        // The frame stays in the device's axes, so in landscape the interface's vertical shift
        // runs along x.
        frame.origin.x += d;
        break;
    case DeviceProfile::Orientation::LANDSCAPE_LEFT:
        frame.origin.x -= d;
        break;
    }
    frame_ = frame;
}

void E2DEAGLView::doAnimationWhenAnotherEditBeClicked()
{
    // Posting the saved notification again makes its observers, this view among them, go through
    // the show step for the newly chosen field. Until a keyboard has been shown there is nothing
    // to post.
    if (keyboardShowNotification_)
        KeyboardNotificationCenter::getInstance()->post(*keyboardShowNotification_);
}

} // namespace e2d
