/*
 * Runs small probe scenes through the director and checks what the base scene does around them:
 * changing, pushing and popping, building the cockpit, banner strip and frame, saving on entry,
 * pacing interstitials, and the tutorial arrow and shake. Options such as the cockpit or the
 * banner are switched on before the scene runs, because entering is when they take effect. Changes
 * and timers advance only as the test steps frames, so an expectation depends on how many frames
 * were run before it.
 */
#include "common/CBaseScene.h"

#include "Classes/common/GameSceneFixture.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitLayer.h"
#include "common/tutorial/CTutorialArrow.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataLog.h"
#include "scene/Sprite.h"
#include "scene/TransitionFade.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using CBaseSceneTest = GameSceneTest;

TEST_F(CBaseSceneTest, ChangesAskedBeforeTheEnterTransitionFinishedAreIgnored)
{
    // Scenes are autoreleased: each is made just before it is handed over.
    const auto changeEarly = [](ProbeScene* s) { s->changeSceneImmediately(ProbeScene::create("early")); };
    // The early change is asked for twice, from the callback handed to create and from the one set
    // with setOnEnter, and neither may replace the scene.
    ProbeScene* first = ProbeScene::create("first", nullptr, changeEarly);
    ASSERT_NE(first, nullptr);
    first->setOnEnter(changeEarly);
    runScene(first);
    frame();
    EXPECT_EQ(director_->getRunningScene(), first);
    EXPECT_TRUE(first->canChange());

    ProbeScene* later = ProbeScene::create("later");
    first->changeScene(later);
    frame();
    EXPECT_NE(dynamic_cast<e2d::TransitionFade*>(director_->getRunningScene()), nullptr) << "0.2 s through black";
    EXPECT_FALSE(first->canChange()) << "its exit transition has begun";
    // Asked for while the fade to the later scene is running, so it must be dropped. The 20 frames
    // are enough for the 0.2 s fade: the clock test below counts on 65 frames covering a second,
    // which makes 20 about 0.3 s.
    first->changeSceneImmediately(ProbeScene::create("early"));
    frames(20);
    EXPECT_EQ(director_->getRunningScene(), later);
    EXPECT_TRUE(later->canChange());
}

TEST_F(CBaseSceneTest, TwoChangesInOneFrameTheLaterWins)
{
    ProbeScene* first = ProbeScene::create("first");
    runScene(first);
    ProbeScene* b = ProbeScene::create("b");
    ProbeScene* c = ProbeScene::create("c");
    first->changeSceneImmediately(b);
    // Unlike changeScene, which closes the scene to further requests once its fade has begun, an
    // immediate change still lets a second one through in the same frame, and that one replaces
    // the first.
    first->changeSceneImmediately(c);
    frame();
    EXPECT_EQ(director_->getRunningScene(), c);
}

TEST_F(CBaseSceneTest, PushThenPopWithAZeroSecondFadeStillTransitions)
{
    ProbeScene* below = ProbeScene::create("below", &sceneLog_);
    below->setCockpitEnabled(true);
    runScene(below);
    ProbeScene* pushed = ProbeScene::create("pushed", &sceneLog_);
    ASSERT_NE(below->getCockpit(), nullptr);
    EXPECT_EQ(below->getCockpit()->getLocalZOrder(), 1);
    below->pushSceneWithFade(pushed, e2d::Color3B(255, 255, 255), 0.0f);
    // The flag is already set by the push, long before the return, and is cleared once the scene
    // is back in front, as the end of this test checks.
    EXPECT_TRUE(below->isReturnedFromPushedScene());
    frame();
    EXPECT_EQ(director_->getRunningScene(), pushed);

    sceneLog_.clear();
    // Remembered to tell a refresh from a rebuild: after the pop the cockpit must be the same
    // object and the number of children unchanged. A second cockpit added on return would fail
    // both checks.
    CCockpit* cockpit = below->getCockpit();
    const ptrdiff_t children = below->getChildrenCount();
    // Earned while the pushed scene ran.
    user()->setMoney(4321);
    pushed->popSceneWithFade(e2d::Color3B(0, 0, 0), 0.0f);
    frame();
    // Even at zero seconds the fade is the running scene for a frame, so code that pops must not
    // expect the scene below to be in front at once.
    EXPECT_NE(dynamic_cast<e2d::TransitionFade*>(director_->getRunningScene()), nullptr);
    frames(3);
    EXPECT_EQ(director_->getRunningScene(), below);
    EXPECT_EQ(below->getCockpit(), cockpit) << "the return only refreshes the cockpit";
    EXPECT_EQ(below->getChildrenCount(), children);
    EXPECT_EQ(cockpit->getLayer()->getMoneyLabel()->getString(), "4,321G");
    EXPECT_FALSE(below->isReturnedFromPushedScene());
    EXPECT_TRUE(below->canChange());
}

TEST_F(CBaseSceneTest, CockpitClockUpdateRunsEverySecondOnlyWithACockpit)
{
    // Asking for the clock without a cockpit must be harmless: there is no label to update, and
    // the scene still runs.
    ProbeScene* plain = ProbeScene::create("plain");
    plain->setTimeUpdateEnabled(true);
    runScene(plain);
    EXPECT_EQ(plain->getCockpit(), nullptr);

    ProbeScene* withCockpit = ProbeScene::create("cockpit");
    withCockpit->setTimeUpdateEnabled(true);
    withCockpit->setCockpitEnabled(true);
    plain->changeSceneImmediately(withCockpit);
    frame();
    ASSERT_NE(withCockpit->getCockpit(), nullptr);
    e2d::Label* maximum = withCockpit->getCockpit()->getLayer()->getStaminaMaxLabel();
    // Changed after the cockpit was built, so the label can only learn of it from the clock. It
    // must still differ after 30 frames and match after 65.
    user()->setStaminaMax(77);
    frames(30);
    EXPECT_NE(maximum->getString(), "77") << "not before the second is up";
    frames(35);
    EXPECT_EQ(maximum->getString(), "77");
}

TEST_F(CBaseSceneTest, BannerStripOnlyWithACockpit)
{
    struct Case
    {
        const char* name;
        bool cockpit;
        bool strip;
    };
    for (const Case& c : {Case{"cockpit", true, true}, Case{"no cockpit", false, false}})
    {
        SCOPED_TRACE(c.name);
        clearAdRecord();
        // Each case starts from a new director, so the pointer has to be fetched again and the new
        // instance given a view before a scene can run.
        director_->purgeDirector();
        director_ = e2d::Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(e2d::test::sharedGLContext()));
        // The purge dropped the frames.
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
        ProbeScene* scene = ProbeScene::create("scene");
        scene->setBannerEnabled(true);
        scene->setCockpitEnabled(c.cockpit);
        runScene(scene);
        // The banner itself is shown in both cases; only the strip behind it depends on the
        // cockpit.
        EXPECT_TRUE(getAdRecord().bannerShown);
        ASSERT_EQ(scene->getBannerBackground() != nullptr, c.strip);
        if (c.strip)
        {
            EXPECT_EQ(scene->getBannerBackground()->getLocalZOrder(), 127);
            EXPECT_EQ(scene->getBannerBackground()->getAnchorPoint(), e2d::Vec2(0.0f, 1.0f));
        }
    }
}

TEST_F(CBaseSceneTest, TheFrameCoversTheScreenAboveEverything)
{
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
    ProbeScene* scene = ProbeScene::create("framed");
    scene->setFrameEnabled(true);
    runScene(scene);
    e2d::ui::Scale9Sprite* frame = scene->getFrame();
    ASSERT_NE(frame, nullptr);
    // Among the scene's children this puts the frame over the cockpit at 1 and the banner strip at
    // 127. The tutorial arrow, at INT_MAX, still comes out on top.
    EXPECT_EQ(frame->getLocalZOrder(), 255);
    EXPECT_EQ(frame->getAnchorPoint(), e2d::Vec2(0.0f, 0.0f));
    EXPECT_EQ(frame->getPreferredSize().width, director_->getWinSize().width);
    EXPECT_EQ(frame->getPreferredSize().height, director_->getWinSize().height);
}

TEST_F(CBaseSceneTest, EnteringSavesOnceTheOpeningTutorialIsDone)
{
    (void)rules()->load();
    ProbeScene* first = ProbeScene::create("first");
    runScene(first);
    // The first entry happens with the opening tutorial unfinished and must leave no file, so the
    // one found after the second entry was written by that entry.
    EXPECT_FALSE(fileExists("user.dat"));
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    first->changeSceneImmediately(ProbeScene::create("second"));
    frame();
    EXPECT_TRUE(fileExists("user.dat"));
}

TEST_F(CBaseSceneTest, InterstitialPacing)
{
    struct Case
    {
        const char* name;
        std::uint32_t frequency;
        std::vector<bool> force;
        int shown;
    };
    // With N = 3 the first two chances only count and the third shows; the fourth begins a new
    // count, so four chances give one show. In the last row the forced show sets the count back to
    // 0 and the two chances after it reach only 2. Had the forced one been counted as a chance,
    // the third would have shown again.
    const Case cases[] = {
        {"N = 0 never, even forced", 0, {false, true, false}, 0},
        {"N = 1 every chance", 1, {false, false, false}, 3},
        {"N = 3 every third", 3, {false, false, false, false}, 1},
        {"forced at once, then the count restarts", 3, {true, false, false}, 1},
    };
    ProbeScene* scene = ProbeScene::create("scene");
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clearAdRecord();
        // The count lives in the saved log and outlasts a case, so it is cleared to keep one row's
        // chances from adding to the next.
        CSavedataUtility::getSavedataLog()->setPopupCount(0);
        CSavedataUtility::getSavedataConfig()->setPopupFrequency(c.frequency);
        for (const bool force : c.force)
            scene->showInterstitialIfDue(force);
        EXPECT_EQ(getAdRecord().interstitialShows, c.shown);
    }
    clearAdRecord();
    // With a frequency of 1 and a forced call, nothing but the unfinished tutorial can hold the
    // interstitial back.
    CSavedataUtility::getSavedataConfig()->setPopupFrequency(1);
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, false);
    scene->showInterstitialIfDue(true);
    EXPECT_EQ(getAdRecord().interstitialShows, 0) << "never during the opening tutorial";
}

TEST_F(CBaseSceneTest, TutorialArrowAndShake)
{
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
    ProbeScene* scene = ProbeScene::create("scene");
    runScene(scene);
    // Hiding before any arrow exists must do nothing and, in particular, must not create one.
    scene->hideTutorialArrow();
    EXPECT_EQ(scene->getTutorialArrow(), nullptr);
    e2d::Node* button = e2d::Node::create();
    button->setContentSize(e2d::Size(100, 40));
    scene->addChild(button);
    scene->showTutorialArrowAt(button);
    CTutorialArrow* arrow = scene->getTutorialArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getLocalZOrder(), INT_MAX);
    EXPECT_TRUE(arrow->getCursor()->isVisible());
    scene->showTutorialSwipe(e2d::Vec2(300, 200));
    EXPECT_EQ(scene->getTutorialArrow(), arrow) << "one cursor per scene";
    // The swipe's cursor starts 200 points to the left of the point it is given: 300 becomes 100,
    // with the height unchanged.
    EXPECT_EQ(arrow->getCursor()->getPosition(), e2d::Vec2(100, 200));
    scene->hideTutorialArrow();
    frames(15);
    EXPECT_FALSE(arrow->getCursor()->isVisible());

    scene->shakeScreen(30.0f);
    // The scene jumps by the full strength at once, and the tagged action then brings it back. It
    // must end exactly at the origin, or repeated shakes would slowly move the scene away.
    EXPECT_EQ(scene->getPosition(), e2d::Vec2(0, 30));
    EXPECT_NE(scene->getActionByTag(CBaseScene::kShakeActionTag), nullptr);
    frames(30);
    EXPECT_EQ(scene->getPosition(), e2d::Vec2(0, 0));
}

} // namespace
