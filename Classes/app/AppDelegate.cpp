/*
 * Launches the game and carries it through background and foreground. At launch it makes sure
 * there is a view, runs the splash scene, hands the services their settings and then starts them.
 * Going to the background stops frames and sound before saving and scheduling notifications;
 * coming back undoes this in turn and logs in to the support server again.
 */
#include "app/AppDelegate.h"

#include "app/Analytics.h"
#include "app/CAdView.h"
#include "app/CArborServerSystem.h"
#include "app/CRankingManager.h"
#include "app/CServiceSettings.h"
#include "app/CVideoAdManager.h"
#include "app/PlatformBridge.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUtility.h"
#include "platform/GLView.h"
#include "platform/GLViewImpl.h"
#include "scenes/title/CSplashScene.h"

void AppDelegate::initGLContextAttrs()
{
    e2d::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    e2d::GLView::setGLContextAttrs(attrs);
}

namespace {

// Reads the services settings (none: nothing is sent, and the stand-ins stay signed out) and hands
// each service its ids before any of them starts.
void connectServices()
{
    // The settings are read from the file only if nothing has loaded them yet, so values loaded
    // earlier by other code are kept.
    CServiceSettings* settings = CServiceSettings::getInstance();
    if (!settings->isLoaded())
    {
        (void)settings->loadFromFile(CServiceSettings::defaultPath());
    }
    CRankingManager::setSignedIn(settings->isLeaderboardSignedIn());
    // The ad view has been loading an interstitial without an id since it was made; a non-empty id
    // here replaces it with one that can become ready.
    CAdView::sharedInstance()->setAdUnitIds(settings->getBannerAdId(), settings->getInterstitialAdId());
    // The shared view is looked up at each call: it may be made anew after the forwards are set.
    setAdViewForwards(AdViewForwards{[] { CAdView::sharedInstance()->showBanner(); },
                                     [] { CAdView::sharedInstance()->dismissBanner(); },
                                     [] { CAdView::sharedInstance()->dismissRect(); },
                                     [] { CAdView::sharedInstance()->showPopup(); },
                                     [] { CAdView::sharedInstance()->resetPopup(); }});
    CVideoAdManager::getInstance()->setAppId(settings->getRewardVideoAdId());
    setAnalyticsIds(settings->getAnalyticsTrackerId(), "");
    setDeviceModelNameSource(getDeviceModelName);
}

} // namespace

bool AppDelegate::applicationDidFinishLaunching()
{
    e2d::Director* director = e2d::Director::getInstance();
    // With AppController the Director already has its view; one is made here only when the
    // application is started without it.
    if (director->getOpenGLView() == nullptr)
    {
        e2d::GLViewImpl* view = e2d::GLViewImpl::create("My Game");
        if (view == nullptr)
        {
            return false;
        }
        director->setOpenGLView(view);
    }
    director->setProjection(e2d::Director::Projection::_2D);
    director->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
    // Seconds per frame, about 0.0167. The 1.0 matters: 1 / 60 in integers would be 0.
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(CSplashScene::create());
    // Has to come before startAnalytics, which looks at the ids only once, and before the ranking
    // manager's setup, so that the signed-in setting is already there.
    connectServices();
    startAnalytics();
    // Notifications scheduled at the last stay in the background are out of date once the game
    // runs again.
    cancelAllLocalNotifications();
    clearBadgeNumber();
    CRankingManager::getInstance()->setup();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    e2d::Director::getInstance()->stopAnimation();
    CArborSound* sound = CArborSound::getInstance();
    sound->pauseBgm();
    sound->pauseAllSe();
    // Null when no base scene is running; then there is nobody to tell.
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        scene->onEnterBackground();
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    if (rules->isTutorialCompleted())
    {
        // The first save may fail; the forced one writes every part again.
        (void)rules->save(false);
        // Sits between the two saves, so the forced save also covers whatever the scheduling
        // changes in the saved data.
        rules->scheduleNotifications();
        (void)rules->save(true);
    }
    // Set even when the tutorial is unfinished and nothing was saved, because the sound was paused
    // in either case and has to be resumed.
    hasEnteredBackground = true;
}

void AppDelegate::applicationWillEnterForeground()
{
    e2d::Director::getInstance()->startAnimation();
    // A foreground call with no background before it, such as one at start-up, needs only the
    // frame loop. The flag is not cleared again, so after the first stay in the background the
    // rest runs at each call.
    if (!hasEnteredBackground)
    {
        return;
    }
    CArborSound* sound = CArborSound::getInstance();
    sound->resumeBgm();
    sound->resumeAllSe();
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        scene->onEnterForeground();
    }
    // Each return asks the server anew, which is also how gift eggs given in the meantime are
    // found.
    CArborServerSystem::getInstance()->login();
    CSavedataUtility::getInstance()->cancelNotifications();
    clearBadgeNumber();
    resetInterstitial();
    setAdEnabled(CSavedataUtility::getSavedataConfig()->isAd());
}
