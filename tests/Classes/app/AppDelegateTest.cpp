/*
 * Drives the application delegate and its platform controller through launch, background,
 * foreground, resign and quit, and checks the effects on animation, sound, save files,
 * notifications, login and ads. Tests either send events through the globally registered delegate
 * or call the controller directly; both reach the same controller_. A probe scene logs the notices
 * it receives, which shows both that they arrive and how often. The launch test replaces the
 * Director and follows the real scenes instead.
 */
#include "app/AppDelegate.h"

#include "Classes/common/GameSceneFixture.h"
#include "app/AppController.h"
#include "app/Analytics.h"
#include "app/CArborServerSystem.h"
#include "app/CRankingManager.h"
#include "app/PlatformBridge.h"
#include "common/sound/CArborSound.h"
#include "data/CSavedataConfig.h"
#include "scenes/title/CSplashScene.h"
#include "scenes/title/CTitleScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The application object and its platform half over a running game scene.
class AppLifeCycleTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be checked for here before its objects are used.
        if (HasFatalFailure())
            return;
        // As the splash does at start-up: saving needs loaded parts.
        (void)rules()->load();
        scene_ = ProbeScene::create("scene", &sceneLog_);
        ASSERT_NE(scene_, nullptr);
        runScene(scene_);
        // Drops whatever starting the scene logged, so that tests can compare the whole log with
        // an exact list.
        sceneLog_.clear();
        // The delegate is registered as a plain pointer to a member of this fixture, so TearDown
        // has to unregister it before the fixture is destroyed.
        e2d::ApplicationDelegate::set(&controller_);
    }
    void TearDown() override
    {
        e2d::ApplicationDelegate::set(nullptr);
        GameSceneTest::TearDown();
    }

    // Reads the running state from the display link. The cast is unchecked and relies on director_
    // being a DisplayLinkDirector.
    bool animating() const { return !static_cast<e2d::DisplayLinkDirector*>(director_)->isInvalid(); }
    void completeOpeningTutorial() { user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true); }

    AppDelegate app_;
    AppController controller_;
    ProbeScene* scene_ = nullptr;
};

// Without an earlier background there is nothing to restore: the scene gets no notice, no login is
// made and the interstitial is not reset.
TEST_F(AppLifeCycleTest, ForegroundBeforeAnyBackgroundOnlyStartsTheAnimation)
{
    director_->stopAnimation();
    e2d::ApplicationDelegate::get()->applicationWillEnterForeground();
    EXPECT_TRUE(animating());
    EXPECT_TRUE(sceneLog_.empty());
    EXPECT_EQ(CArborServerSystem::getInstance()->getLoginCount(), 0);
    EXPECT_EQ(getAdRecord().interstitialResets, 0);
}

// With the opening tutorial unfinished, going to the background still stops animation and music,
// tells the scene and sets the flag. Just the save and the local notifications are left out.
TEST_F(AppLifeCycleTest, BackgroundDuringTheOpeningTutorialSavesNothing)
{
    CArborSound::playBgm(CArborSound::Bgm::Main1);
    ASSERT_TRUE(CArborSound::getInstance()->isBgmPlaying());
    e2d::ApplicationDelegate::get()->applicationDidEnterBackground();
    EXPECT_FALSE(animating());
    EXPECT_FALSE(CArborSound::getInstance()->isBgmPlaying());
    EXPECT_EQ(sceneLog_, std::vector<std::string>{"scene.onEnterBackground"});
    EXPECT_FALSE(fileExists("user.dat"));
    EXPECT_TRUE(getScheduledLocalNotifications().empty());
    EXPECT_TRUE(app_.getHasEnteredBackground());
}

TEST_F(AppLifeCycleTest, BackgroundSavesSchedulesAndForcesASaveThenForegroundRestores)
{
    completeOpeningTutorial();
    CArborSound::playBgm(CArborSound::Bgm::Main1);
    e2d::ApplicationDelegate::get()->applicationDidEnterBackground();
    // The forced save writes the parts that did not change too.
    for (const char* part : {"user.dat", "food.dat", "shop.dat", "order.dat", "config.dat"})
        EXPECT_TRUE(fileExists(part)) << part;
    EXPECT_FALSE(getScheduledLocalNotifications().empty());

    // Undoes the background step and adds the work of a return: one login, a cleared badge and one
    // interstitial reset.
    e2d::ApplicationDelegate::get()->applicationWillEnterForeground();
    EXPECT_TRUE(animating());
    EXPECT_TRUE(CArborSound::getInstance()->isBgmPlaying());
    EXPECT_EQ(sceneLog_, (std::vector<std::string>{"scene.onEnterBackground", "scene.onEnterForeground"}));
    EXPECT_EQ(CArborServerSystem::getInstance()->getLoginCount(), 1);
    // Tags 1 to 5 are the ones that must be gone; a notification with another tag may remain.
    for (const LocalNotification& n : getScheduledLocalNotifications())
        EXPECT_FALSE(n.tag >= 1 && n.tag <= 5) << "the game's notifications are cancelled: " << n.tag;
    EXPECT_EQ(getBadgeNumber(), 0);
    EXPECT_EQ(getAdRecord().interstitialResets, 1);
}

TEST_F(AppLifeCycleTest, EffectsAreMutedOnlyBetweenResignAndBecomeActive)
{
    CArborSound* sound = CArborSound::getInstance();
    sound->setSeVolume(0.3f);
    controller_.applicationDidBecomeActive();
    EXPECT_FLOAT_EQ(sound->getSeVolume(), 0.3f) << "become active without resign";
    // The saved volume is made to differ from the current one. Becoming active gives 0.6 and not
    // 0.3, so the volume is restored from the save data and not from a copy taken at resign.
    CSavedataUtility::getSavedataConfig()->setSeVolume(0.6f);
    controller_.applicationWillResignActive();
    EXPECT_FLOAT_EQ(sound->getSeVolume(), 0.0f);
    EXPECT_TRUE(controller_.isSeMuted());
    controller_.applicationDidBecomeActive();
    EXPECT_FLOAT_EQ(sound->getSeVolume(), 0.6f);
    EXPECT_FALSE(controller_.isSeMuted());
}

// Quitting runs the background handling itself if the application is still in the foreground. If
// it was minimised first, that work is already done, and the log must still hold a single
// onEnterBackground.
TEST_F(AppLifeCycleTest, ClosingTheWindowRunsTheBackgroundHandlingOnce)
{
    struct Case
    {
        const char* name;
        bool minimisedFirst;
    };
    for (const Case& c : {Case{"open window", false}, Case{"minimised window", true}})
    {
        SCOPED_TRACE(c.name);
        completeOpeningTutorial();
        sceneLog_.clear();
        if (c.minimisedFirst)
            controller_.applicationDidEnterBackground();
        controller_.applicationWillTerminate();
        EXPECT_EQ(sceneLog_, std::vector<std::string>{"scene.onEnterBackground"});
        EXPECT_TRUE(fileExists("user.dat")) << "quitting loses no progress";
        // Leaves the background state, so that the next case starts in the foreground. The notice
        // this logs is removed by the clear at the top of the loop.
        controller_.applicationWillEnterForeground();
    }
}

TEST_F(AppLifeCycleTest, LaunchRunsTheSplashWhichLoadsAndFadesToTheTitle)
{
    // A fresh Director, as at start-up.
    director_->purgeDirector();
    // The member is fetched again because the code below, and the fixture's helpers, reach the
    // Director through it.
    director_ = e2d::Director::getInstance();
    director_->setOpenGLView(e2d::GLViewImpl::createWithContext(e2d::test::sharedGLContext()));
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_FLOAT_EQ(director_->getWinSize().width, 640.0f);
    EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(isAnalyticsStarted());
    EXPECT_TRUE(CRankingManager::getInstance()->isSetUp());
    frame();
    auto* splash = dynamic_cast<CSplashScene*>(director_->getRunningScene());
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->isLoaded()) << "the launch image shows for a frame first";
    // Loading happens on the second frame, so the launch image is on screen before the blocking
    // work starts. The login, the parameter update and the video ad setup checked below have
    // happened by the end of this frame.
    frame();
    EXPECT_TRUE(splash->isLoaded());
    EXPECT_NE(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("ad_bg.png"), nullptr);
    EXPECT_EQ(CArborServerSystem::getInstance()->getLoginCount(), 1);
    EXPECT_EQ(CArborServerSystem::getInstance()->getParameterUpdateCount(), 1);
    EXPECT_TRUE(CVideoAdManager::getInstance()->isSetUp());
    // The one-second white fade to the title.
    frames(70);
    // At the 1/60 interval checked above, 70 frames are about 1.17 seconds, which is longer than
    // the fade. Fewer than 60 would still be inside the transition.
    EXPECT_NE(dynamic_cast<CTitleScene*>(director_->getRunningScene()), nullptr);
    EXPECT_EQ(getTrackedScreenViews(), std::vector<std::string>{"标题画面"});
    EXPECT_EQ(CArborSound::getInstance()->getCurrentBgm(), CArborSound::Bgm::Main2);
}

} // namespace
