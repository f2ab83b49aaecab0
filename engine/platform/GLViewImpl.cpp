/*
 * Builds a GL view around a platform view and passes frame, keyboard and event calls on to it. The
 * factories end in createWithEAGLView, which copies the drawable's size into both the surface size
 * and the design size. The colour and depth formats are file-wide state: create first folds the
 * context attributes into them and then hands them to the platform view, so attributes set after
 * create do not affect that view. Once end has cleared the platform view pointer, the frame,
 * keyboard and event calls do nothing.
 */
#include "platform/GLViewImpl.h"

#include "core/Log.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DDirectorCaller.h"
#include "platform/E2DEAGLView.h"
#include "platform/E2DES2Renderer.h"
#include "platform/GLSurface.h"
#include "platform/HeadlessGLContext.h"

#include <new>

namespace e2d {
namespace {

const char* gPixelFormat = kEAGLColorFormatRGB565;
unsigned gDepthFormat = E2DES2Renderer::kDepth16;

} // namespace

const char* GLViewImpl::getPixelFormat()
{
    return gPixelFormat;
}

unsigned GLViewImpl::getDepthFormat()
{
    return gDepthFormat;
}

void GLViewImpl::convertContextAttrs()
{
    const GLContextAttrs attrs = getGLContextAttrs();
    // All four sizes must match at once: 8, 8, 8, 0 leaves the colour format alone. Nothing here
    // switches back either, so RGBA8 chosen once lasts until resetFormats.
    if (attrs.redBits == 8 && attrs.greenBits == 8 && attrs.blueBits == 8 && attrs.alphaBits == 8)
        gPixelFormat = kEAGLColorFormatRGBA8;
    if (attrs.depthBits == 24 && attrs.stencilBits == 8)
        gDepthFormat = E2DES2Renderer::kDepth24Stencil8;
}

void GLViewImpl::resetFormats()
{
    gPixelFormat = kEAGLColorFormatRGB565;
    gDepthFormat = E2DES2Renderer::kDepth16;
}

GLViewImpl* GLViewImpl::createWithEAGLView(E2DEAGLView* eaglView)
{
    if (!eaglView)
        return nullptr;
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    if (!view)
        return nullptr;
    view->initWithEAGLView(eaglView);
    view->autorelease();
    return view;
}

GLViewImpl* GLViewImpl::create(const std::string& /*viewName*/)
{
    convertContextAttrs();
    const DeviceProfile& profile = deviceProfile();
    const Rect bounds(0, 0, profile.pointWidth(), profile.pointHeight());
    E2DEAGLView* eaglView = E2DEAGLView::viewWithFrame(bounds, gPixelFormat, gDepthFormat, false, nullptr, false, 0);
    if (!eaglView)
    {
        log("GLViewImpl: create: no platform view");
        return nullptr;
    }
    eaglView->setMultipleTouchEnabled(true);
    eaglView->addToSuperview();
    return createWithEAGLView(eaglView);
}

GLViewImpl* GLViewImpl::createWithContext(HeadlessGLContext* context)
{
    E2DEAGLView* eaglView = E2DEAGLView::viewWithSurface(context);
    if (!eaglView)
        return nullptr;
    eaglView->addToSuperview();
    return createWithEAGLView(eaglView);
}

void GLViewImpl::initWithEAGLView(E2DEAGLView* eaglView)
{
    eaglView_ = eaglView;
    const auto width = static_cast<float>(eaglView->getWidth());
    const auto height = static_cast<float>(eaglView->getHeight());
    screenSize_ = Size(width, height);
    designResolutionSize_ = Size(width, height);
}

GLViewImpl::~GLViewImpl() = default;

void GLViewImpl::end()
{
    E2DDirectorCaller::destroy();
    if (eaglView_)
    {
        // The window holds the platform view, so removal may destroy it. Clearing the member first
        // means that a call coming back into this object meanwhile finds null, not a dying view.
        E2DEAGLView* view = eaglView_;
        eaglView_ = nullptr;
        view->removeFromSuperview();
    }
    // This may drop the last reference and delete the object, so it stays last and no member may
    // be touched after it.
    release();
}

void GLViewImpl::swapBuffers()
{
    if (eaglView_)
        eaglView_->swapBuffers();
}

void GLViewImpl::setIMEKeyboardState(bool open)
{
    if (!eaglView_)
        return;
    if (open)
        eaglView_->becomeFirstResponder();
    else
        eaglView_->resignFirstResponder();
}

void GLViewImpl::pollEvents()
{
    if (eaglView_)
        eaglView_->pumpEvents();
}

void GLViewImpl::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // Without a platform view or context, or with a headless one, the policy asked for is kept:
    // FIXED_WIDTH stays FIXED_WIDTH there and becomes LETTERBOX in a window.
    const bool window = eaglView_ && eaglView_->getContext() && eaglView_->getContext()->drawsToWindow();
    GLView::setDesignResolutionSize(width, height, window ? ResolutionPolicy::LETTERBOX : policy);
}

bool GLViewImpl::setContentScaleFactor(float scaleFactor)
{
    scaleX_ = scaleFactor;
    scaleY_ = scaleFactor;
    if (eaglView_)
        eaglView_->setNeedsLayout();
    return true;
}

float GLViewImpl::getContentScaleFactor() const
{
    return eaglView_ ? eaglView_->getContentScaleFactor() : 1.0f;
}

bool GLViewImpl::isRetinaDisplay() const
{
    // Only a factor of exactly 2 counts: 3 answers false, and so does a missing platform view,
    // whose factor reads as 1.
    return getContentScaleFactor() == 2.0f;
}

} // namespace e2d
