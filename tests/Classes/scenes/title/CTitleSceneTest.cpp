/*
 * Checks the title screen: its layout and timeline, the information messages, the hidden bonus and
 * where the start button leads. Buttons are pressed by calling the layer's handlers, after which
 * the tests step frames and look at the director's running scene. The save links it all: whether
 * the game is set up picks the opening story or home, the stored information number and bonus
 * state keep things from happening twice, and a flag stops a second recomputation of the stamina
 * maximum.
 */
#include "scenes/title/CTitleScene.h"

#include "Classes/common/GameSceneFixture.h"
#include "app/Analytics.h"
#include "app/PlatformBridge.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/story/CStoryScene.h"
#include "scenes/title/CTitleLayer.h"
#include "scene/TransitionScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CTitleSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // A failed ASSERT in the base SetUp() returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        // Only raw pointers are kept, with no reference taken, so a test may use an entry only
        // while its window is alive.
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { shown_.push_back(window); });
    }

    // A running title scene whose enter transition has finished.
    CTitleScene* runTitle()
    {
        CTitleScene* title = CTitleScene::create();
        // An ASSERT macro returns without a value and cannot stand in a function that returns one;
        // hence EXPECT, and each caller checks for null.
        EXPECT_NE(title, nullptr);
        if (title != nullptr)
            runScene(title);
        return title;
    }

    std::vector<CMessageWindow*> shown_;
};

TEST_F(CTitleSceneTest, TheLayoutLoadsAndItsTimelineBringsTheDecorationsIn)
{
    CTitleScene* title = CTitleScene::create();
    ASSERT_NE(title, nullptr);
    CTitleLayer* layer = title->getLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOwner(), title);
    e2d::Node* logo = layer->getLogo();
    ASSERT_NE(logo, nullptr);
    // Before the scene runs, the timeline's starting state is in place: logo scaled to 0,
    // decorations transparent, start button hidden. The 120 frames below bring them to their end
    // values.
    EXPECT_EQ(logo->getScaleX(), 0.0f);
    e2d::Node* onLogo = logo->getChildByTag(3);
    ASSERT_NE(onLogo, nullptr) << "decoration 3 moves onto the logo";
    EXPECT_EQ(onLogo->getPosition(), e2d::Vec2(logo->getContentSize().width / 2, logo->getContentSize().height / 2));
    e2d::Node* flags = layer->getBgNode()->getChildByTag(4);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(onLogo->getOpacity(), 0);
    EXPECT_EQ(flags->getOpacity(), 0);
    EXPECT_EQ(layer->getVersionLabel()->getString(), "v" + getAppVersion());
    EXPECT_FALSE(layer->getStartButton()->isVisible());
    EXPECT_EQ(layer->getStartButton()->getPositionX(), 320.0f);

    runScene(title);
    frames(120);
    EXPECT_EQ(onLogo->getOpacity(), 255);
    EXPECT_EQ(flags->getOpacity(), 255);
    EXPECT_FLOAT_EQ(logo->getScaleX(), 1.0f);
    EXPECT_TRUE(layer->getStartButton()->isVisible());
    EXPECT_FLOAT_EQ(layer->getStartButton()->getScale(), 1.0f);
}

TEST_F(CTitleSceneTest, InformationIsShownOncePerNumberWithItsButtons)
{
    ASSERT_NE(runTitle(), nullptr);
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    // The stored number marks what was already shown: 3 again is refused, while 4 is shown and
    // stored.
    config->setInformationNo(3);

    CTitleScene::onInformation(3, "旧闻", {"一"}, "", "");
    EXPECT_TRUE(shown_.empty()) << "a number equal to the stored one shows nothing";
    EXPECT_EQ(config->getInformationNo(), 3u);

    struct Case
    {
        const char* action;
        const char* url;
        const char* closeTitle;
        std::vector<std::string> opened; // after the action button
    };
    // The action title picks the close button's text: without one it is OK, with one 取消. An action
    // with no address opens nothing.
    const Case cases[] = {
        {"", "", "OK", {}},
        {"去看看", "", "取消", {}},
        {"去看看", "https://example.org/news", "取消", {"https://example.org/news"}},
    };
    // Each round needs a number above the stored one, so it starts at 4 and goes up at the end of
    // the round.
    std::uint32_t number = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action + std::string(" ") + c.url);
        shown_.clear();
        clearAdRecord();
        CTitleScene::onInformation(number, "新闻", {"第一页", "第二页"}, c.action, c.url);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(config->getInformationNo(), number);
        CMessageWindow* window = shown_.front();
        EXPECT_EQ(window->getTitle(), "新闻");
        EXPECT_EQ(window->getPages().size(), 2u);
        EXPECT_EQ(window->getButtonTitle(), c.closeTitle);
        EXPECT_EQ(window->getActionButtonTitle(), c.action);
        window->onActionButtonPushed();
        // The address is recorded although the page does not open here, so the third case ends
        // with one address and 1 + 1 = 2 windows.
        EXPECT_EQ(getOpenedUrls(), c.opened);
        // A page that does not open (switched off here) is said on screen.
        const std::size_t told = c.opened.empty() ? 1u : 2u;
        EXPECT_EQ(shown_.size(), told);
        // The same number again shows nothing.
        CTitleScene::onInformation(number, "新闻", {"第一页"}, c.action, c.url);
        EXPECT_EQ(shown_.size(), told);
        ++number;
    }
}

TEST_F(CTitleSceneTest, InformationAfterTheTitleWasLeftIsNotStored)
{
    CTitleScene* title = runTitle();
    ASSERT_NE(title, nullptr);
    title->changeSceneImmediately(CHomeScene::create());
    frame();
    CTitleScene::onInformation(9, "新闻", {"一"}, "", "");
    // The call is static and can come after the title has gone. Number 9 is neither shown nor
    // stored, so it still counts as new on a later title.
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(CSavedataUtility::getSavedataConfig()->getInformationNo(), 0u);
}

TEST_F(CTitleSceneTest, TheTenthSecretTapGrantsTheBonusOnceAndNeverAfterARestart)
{
    CTitleScene* title = runTitle();
    ASSERT_NE(title, nullptr);
    for (int i = 0; i < 9; ++i)
        title->getLayer()->onSecretButtonPushed(nullptr);
    EXPECT_EQ(user()->getSecretBonusState(), 0u);
    EXPECT_TRUE(getTrackedEvents().empty());

    title->getLayer()->onSecretButtonPushed(nullptr);
    EXPECT_EQ(user()->getSecretBonusState(), 1u);
    ASSERT_EQ(getTrackedEvents().size(), 1u);
    EXPECT_EQ(getTrackedEvents()[0].category, "黑科技");
    EXPECT_EQ(getTrackedEvents()[0].action, "开始前使用");
    EXPECT_EQ(getTrackedEvents()[0].label, "");
    EXPECT_EQ(getTrackedEvents()[0].value, 0);

    title->getLayer()->onSecretButtonPushed(nullptr);
    // Tap 10 changes the state in the save, and from then on that state stops a tap before the
    // counter moves, which is why the count stays at 10.
    EXPECT_EQ(title->getSecretTapCount(), 10u) << "the 11th tap is not even counted";
    EXPECT_EQ(getTrackedEvents().size(), 1u);

    // A fresh title (the application restarted) with the state kept in the save.
    CTitleScene* again = CTitleScene::create();
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < 12; ++i)
        again->getLayer()->onSecretButtonPushed(nullptr);
    EXPECT_EQ(again->getSecretTapCount(), 0u);
    EXPECT_EQ(getTrackedEvents().size(), 1u);
    again->cleanup(); // never run: its layout's timeline would keep it
}

TEST_F(CTitleSceneTest, StartPlaysTheOpeningStoryUntilTheNewGameIsSetUp)
{
    // The opening plays only for a save that is not set up yet; otherwise the same button leads
    // home.
    ASSERT_FALSE(user()->isInitialized());
    CTitleScene* title = runTitle();
    ASSERT_NE(title, nullptr);
    title->getLayer()->onStartButtonPushed(nullptr);
    CStoryScene* story = nullptr;
    for (int i = 0; i < 120 && story == nullptr; ++i)
    {
        frame();
        // The story is seen as the scene a fade brings in.
        if (auto* fade = dynamic_cast<e2d::TransitionScene*>(director_->getRunningScene()))
            story = dynamic_cast<CStoryScene*>(fade->getInScene());
    }
    ASSERT_NE(story, nullptr) << "a 1-second fade into the story";
    EXPECT_EQ(story->getStory().id, 1u);
    EXPECT_EQ(story->getBranch(), 0);
    // The opening's script ends (as its last row would end it); the callback sets the game up.
    for (int i = 0; i < 120 && story->getScreen() == nullptr; ++i)
        frame();
    ASSERT_NE(story->getScreen(), nullptr);
    // The screen can appear some frames after the story scene does, so it was awaited above before
    // being finished.
    story->getScreen()->finish();
    frames(150);
    EXPECT_NE(dynamic_cast<CHomeScene*>(director_->getRunningScene()), nullptr);
    EXPECT_TRUE(user()->isInitialized());
}

TEST_F(CTitleSceneTest, StartLeadsHomeOnceTheGameIsSetUpAndRecomputesTheStamina)
{
    user()->setInitialized(true);
    user()->setStaminaMax(20);
    user()->setStamina(3);
    CSavedataUtility::getSavedataStory()->setPlayed(5, true);
    CTitleScene* title = runTitle();
    ASSERT_NE(title, nullptr);
    title->getLayer()->onStartButtonPushed(nullptr);
    frames(30);
    EXPECT_NE(dynamic_cast<CHomeScene*>(director_->getRunningScene()), nullptr) << "0.2 s through black";
    // The stamina goes from 3 straight to the new maximum; it is not merely raised by the story's
    // increase.
    const std::uint32_t expected = 20 + CDatabase::getStoryDatabase()->getDataWithID(5).staminaIncrease;
    EXPECT_EQ(user()->getStaminaMax(), expected);
    EXPECT_EQ(user()->getStamina(), expected);
    EXPECT_TRUE(user()->isStaminaUpdated());
}

TEST_F(CTitleSceneTest, TheStaminaRecomputationOnlyRaisesAndRunsOncePerSave)
{
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithIndex(0);
    const std::uint32_t story = CDatabase::getStoryDatabase()->getDataWithID(5).staminaIncrease;
    CSavedataUtility::getSavedataFood()->setBonusObtained(food.id, true);
    CSavedataUtility::getSavedataStory()->setPlayed(5, true);
    // The sum starts from a fixed 20, not from the saved maximum: at the end of this test a
    // maximum of 10 still becomes exactly this sum.
    const std::uint32_t sum = 20 + food.bonusValue + story;

    // Above the sum: left as it is.
    user()->setStaminaMax(sum + 7);
    // A maximum above the sum wins, and then the stamina is not refilled either. The flag is set
    // all the same, so the recomputation counts as done.
    user()->setStamina(4);
    CTitleScene::recomputeStaminaMax();
    EXPECT_EQ(user()->getStaminaMax(), sum + 7);
    EXPECT_EQ(user()->getStamina(), 4u);
    EXPECT_TRUE(user()->isStaminaUpdated());

    // Once done, never again.
    user()->setStaminaMax(10);
    // 10 lies below the sum and would be raised, but the flag from the first run blocks it.
    CTitleScene::recomputeStaminaMax();
    EXPECT_EQ(user()->getStaminaMax(), 10u);

    user()->setStaminaUpdated(false);
    CTitleScene::recomputeStaminaMax();
    EXPECT_EQ(user()->getStaminaMax(), sum);
    EXPECT_EQ(user()->getStamina(), sum);
}

} // namespace
