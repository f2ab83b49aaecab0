/*
 * Turns the window's life-cycle events into calls on the sound, the shared application and the
 * Director. Launching goes strictly in order: context attributes, view, GL view, Director, then
 * run. Afterwards two flags carry the state: one remembers that the effects were muted here, the
 * other that the background handling has already run.
 */
#include "app/AppController.h"

#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "core/Log.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUtility.h"
#include "platform/Application.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"

bool AppController::didFinishLaunching(bool headless)
{
    e2d::Application* application = e2d::Application::getInstance();
    if (application == nullptr)
    {
        e2d::log("AppController: no shared application");
        return false;
    }
    // The attributes are set and converted first because the view made below asks for its pixel
    // and depth format.
    application->initGLContextAttrs();
    e2d::GLViewImpl::convertContextAttrs();
    e2d::E2DEAGLView::setUsesWindow(!headless);
    const e2d::DeviceProfile& profile = e2d::deviceProfile();
    e2d::E2DEAGLView* view = e2d::E2DEAGLView::viewWithFrame(
        e2d::Rect(0, 0, profile.pointWidth(), profile.pointHeight()), e2d::GLViewImpl::getPixelFormat(),
        e2d::GLViewImpl::getDepthFormat(), false, nullptr, false, 0);
    if (view == nullptr)
    {
        e2d::log("AppController: no GL surface (%s)", headless ? "headless" : "window");
        return false;
    }
    view->setMultipleTouchEnabled(false);
    view->addToSuperview();
    e2d::GLViewImpl* glView = e2d::GLViewImpl::createWithEAGLView(view);
    if (glView == nullptr)
    {
        return false;
    }
    // Handed over before run, so that a launch handler that looks for a view, as AppDelegate's
    // does, finds this one and makes none of its own.
    e2d::Director::getInstance()->setOpenGLView(glView);
    application->run();
    return true;
}

void AppController::applicationWillResignActive()
{
    CArborSound::getInstance()->setSeVolume(0.0f);
    seMuted_ = true;
}

void AppController::applicationDidBecomeActive()
{
    // Becoming active without an earlier loss of focus leaves the volume alone.
    if (seMuted_)
    {
        // The volume comes from the saved settings, not from a copy taken when muting, so a
        // setting changed in between counts.
        CArborSound::getInstance()->setSeVolume(CSavedataUtility::getSavedataConfig()->getSeVolume());
    }
    seMuted_ = false;
}

void AppController::applicationDidEnterBackground()
{
    inBackground_ = true;
    if (e2d::Application* application = e2d::Application::getInstance())
    {
        application->applicationDidEnterBackground();
    }
}

void AppController::applicationWillEnterForeground()
{
    inBackground_ = false;
    if (e2d::Application* application = e2d::Application::getInstance())
    {
        application->applicationWillEnterForeground();
    }
}

void AppController::applicationWillTerminate()
{
    // Without this check a close while minimised would run the background handling, with its
    // saving, a second time.
    if (!inBackground_)
    {
        applicationDidEnterBackground();
    }
    e2d::Director::getInstance()->end();
}
