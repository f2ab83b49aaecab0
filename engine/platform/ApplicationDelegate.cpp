/*
 * Holds the replaceable delegate pointer and falls back to a static default, so `get` never
 * returns null.
 */
#include "platform/ApplicationDelegate.h"

#include "core/Director.h"
#include "platform/Application.h"

namespace e2d {
namespace {

ApplicationDelegate gDefaultDelegate;
ApplicationDelegate* gDelegate = nullptr;

} // namespace

void ApplicationDelegate::applicationDidEnterBackground()
{
    // Null outside the Application's lifetime; the event is then dropped.
    if (Application* application = Application::getInstance())
        application->applicationDidEnterBackground();
}

void ApplicationDelegate::applicationWillEnterForeground()
{
    if (Application* application = Application::getInstance())
        application->applicationWillEnterForeground();
}

void ApplicationDelegate::applicationWillTerminate()
{
    Director::getInstance()->end();
}

ApplicationDelegate* ApplicationDelegate::get()
{
    return gDelegate ? gDelegate : &gDefaultDelegate;
}

void ApplicationDelegate::set(ApplicationDelegate* delegate)
{
    // Only the pointer is kept: reset it with null before destroying the delegate.
    gDelegate = delegate;
}

} // namespace e2d
