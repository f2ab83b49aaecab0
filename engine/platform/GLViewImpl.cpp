#include "platform/GLViewImpl.h"

#include "core/Log.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLFunctions.h"

#include <new>

namespace e2d {

GLViewImpl* GLViewImpl::create(const std::string& viewName)
{
    std::unique_ptr<HeadlessGLContext> context = HeadlessGLContext::create();
    if (!context)
    {
        log("GLViewImpl: create: no headless GL context");
        return nullptr;
    }
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    if (!view)
        return nullptr;
    view->ownedContext_ = std::move(context);
    view->initWithContext(view->ownedContext_.get());
    view->setViewName(viewName);
    view->autorelease();
    return view;
}

GLViewImpl* GLViewImpl::createWithContext(HeadlessGLContext* context)
{
    if (!context)
        return nullptr;
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    if (!view)
        return nullptr;
    view->initWithContext(context);
    view->autorelease();
    return view;
}

void GLViewImpl::initWithContext(HeadlessGLContext* context)
{
    context_ = context;
    const auto width = static_cast<float>(context->getWidth());
    const auto height = static_cast<float>(context->getHeight());
    screenSize_ = Size(width, height);
    designResolutionSize_ = Size(width, height);
}

GLViewImpl::~GLViewImpl() = default;

void GLViewImpl::end()
{
    context_ = nullptr;
    ownedContext_.reset();
    release();
}

void GLViewImpl::swapBuffers()
{
    // Nothing is presented; the frame only has to reach the framebuffer.
    if (context_)
        gl::Flush();
}

} // namespace e2d
