/*
 * Checks the screens that end the story: choosing a partner, the congratulations and the replay
 * scene. The window tests put the window under the fixture's scene, call its handlers directly and
 * read the messages the fixture collected. The scene tests get a scene running, press its buttons
 * and let frames pass, which follows the chain from congratulations to replay to home one link at
 * a time.
 */
#include "Classes/scenes/story/StoryFixture.h"
#include "app/Analytics.h"
#include "app/CServiceSettings.h"
#include "app/PlatformBridge.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/story/CCongratsScene.h"
#include "scenes/story/CPartnerSelectWindow.h"
#include "scenes/story/CReplayScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CPartnerSelectWindowTest = StoryTest;

CCharacter* figureOf(e2d::Node* button)
{
    for (e2d::Node* child : button->getChildren())
        if (auto* figure = dynamic_cast<CCharacter*>(child))
            return figure;
    return nullptr;
}

TEST_F(CPartnerSelectWindowTest, OnlyChefsAtFriendshipTenOpenAndTheLockedOnesAreSilhouettes)
{
    // Chef 3 one short of the top level, chef 4 at it.
    CSavedataShop* shops = CSavedataUtility::getSavedataShop();
    // The points add to a starting level of 1: 1 + 8 = 9 stays locked, 1 + 9 = 10 opens.
    shops->addFriendship(3, 8);
    shops->addFriendship(4, 9);
    ASSERT_EQ(CSavedataUtility::getInstance()->getFriendship(3), 9u);
    ASSERT_EQ(CSavedataUtility::getInstance()->getFriendship(4), 10u);
    CPartnerSelectWindow* window = CPartnerSelectWindow::create();
    ASSERT_NE(window, nullptr);
    scene_->addChild(window);
    for (int tag = 1; tag <= 7; ++tag)
    {
        SCOPED_TRACE(tag);
        auto* button =
            dynamic_cast<e2d::extension::ControlButton*>(window->getLayer()->getButtonNode()->getChildByTag(tag));
        ASSERT_NE(button, nullptr);
        // Tags 1 and 7 are open with no friendship added; of the others only 4 has reached 10.
        const bool open = tag == 1 || tag == 4 || tag == 7;
        EXPECT_EQ(button->isEnabled(), open);
        // The button serves as an unseen touch area: its own opacity is 0 while the figure in it
        // reports 255 or 200.
        EXPECT_EQ(button->getOpacity(), 0);
        CCharacter* figure = figureOf(button);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->getPosition(),
                  e2d::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        EXPECT_EQ(figure->getColor(), open ? e2d::Color3B(255, 255, 255) : e2d::Color3B(0, 0, 0));
        EXPECT_EQ(figure->getOpacity(), open ? 255 : 200);
    }
    EXPECT_EQ(CPartnerSelectWindowLayer::figureOf(7), 205u);
}

TEST_F(CPartnerSelectWindowTest, CancelKeepsTheWindowAndConfirmCallsBackWithTheChoice)
{
    CPartnerSelectWindow* window = CPartnerSelectWindow::create();
    ASSERT_NE(window, nullptr);
    // Confirming takes the window off its parent, and the last check still reads it, so the test
    // holds a reference of its own.
    window->retain();
    scene_->addChild(window);
    unsigned chosen = 0;
    int calls = 0;
    window->show([&](unsigned id) {
        chosen = id;
        ++calls;
    });
    // Pressed while it opens: nothing.
    window->onSelected(3);
    EXPECT_TRUE(messages_.empty());
    // The window accepts a choice only after its opening; 0.2 s, 12 frames, is enough.
    advance(0.2f);
    window->onSelected(7);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0]->getPages().at(0), "在叫的是\n萨夫兰吗？");
    EXPECT_EQ(messages_[0]->getButtonTitle(), "啊，不对");
    EXPECT_EQ(messages_[0]->getActionButtonTitle(), "嗯");
    // Cancelling closes just the question. The window stays in the scene and no callback runs, so
    // another chef can be chosen below.
    messages_[0]->onCancelButtonPushed();
    advance(0.3f);
    EXPECT_EQ(window->getParent(), scene_);
    EXPECT_EQ(calls, 0);

    window->onSelected(3);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1]->getPages().at(0), "在叫的是\n" + CPartnerSelectWindow::nameOf(3) + "吗？");
    messages_[1]->onActionButtonPushed();
    // The callback runs within the button press itself, before any frame; the window goes in the
    // frames after it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chosen, 3u);
    advance(0.3f);
    EXPECT_EQ(window->getParent(), nullptr);
    window->release();
}

TEST_F(CPartnerSelectWindowTest, TheQuestionOpensAboveTheWindowTheStoryRaised)
{
    // As the story scene places it: above its own screen.
    constexpr int kRaised = 2;
    CPartnerSelectWindow* window = CPartnerSelectWindow::create();
    ASSERT_NE(window, nullptr);
    scene_->addChildAtZOrder(window, kRaised);
    window->show([](unsigned) {});
    advance(0.2f);
    window->onSelected(1);
    ASSERT_EQ(messages_.size(), 1u);
    // Local z orders compare only among siblings, so the question must share the window's parent
    // before its order means anything.
    EXPECT_EQ(messages_[0]->getParent(), scene_);
    EXPECT_GT(messages_[0]->getLocalZOrder(), kRaised);
}

using CCongratsSceneTest = StoryTest;

TEST_F(CCongratsSceneTest, TheHeroPosesAndNextReportsWhetherTheReviewWasOpened)
{
    // Both rounds run in one test, so the events are cleared at the start of each and the message
    // count is compared with a size noted just before.
    for (bool review : {false, true})
    {
        SCOPED_TRACE(review);
        clearTrackedEvents();
        CCongratsScene* scene = CCongratsScene::create();
        ASSERT_NE(scene, nullptr);
        // The screen view and the clear event are already recorded by create(), before the scene
        // runs.
        ASSERT_EQ(getTrackedScreenViews().back(), "恭喜画面");
        ASSERT_FALSE(getTrackedEvents().empty());
        EXPECT_EQ(getTrackedEvents().back().category, "游戏进行");
        EXPECT_EQ(getTrackedEvents().back().action, "游戏通关");
        director_->replaceScene(scene);
        frames(2);
        CCharacter* hero = scene->getLayer()->getHero();
        ASSERT_NE(hero, nullptr);
        // The pose loop runs from the end of the enter transition.
        EXPECT_NE(scene->getLayer()->getActionByTag(CCongratsLayer::kPoseLoopTag), nullptr);
        advance(4.0f);
        if (review)
        {
            // No review page in the settings: the button says so rather than showing nothing.
            ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText("{}"));
            const std::size_t shown = messages_.size();
            scene->getLayer()->onReviewButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
            ASSERT_EQ(messages_.size(), shown + 1);
            EXPECT_EQ(messages_.back()->getTitle(), "通知");
            EXPECT_EQ(messages_.back()->getPages(), std::vector<std::string>{"此页面目前无法显示。"});
        }
        // What counts is that the review button was pressed: the event says 写 even though the page
        // could not be shown in this run.
        scene->getLayer()->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        EXPECT_EQ(getTrackedEvents().back().category, "评论");
        EXPECT_EQ(getTrackedEvents().back().action, review ? "通关时 写" : "通关时 不写");
        advance(0.5f);
        EXPECT_NE(dynamic_cast<CReplayScene*>(director_->getRunningScene()), nullptr);
    }
}

TEST_F(CCongratsSceneTest, ShareSendsTheTextWithAFreshScreenshotATenthOfASecondLater)
{
    CCongratsScene* scene = CCongratsScene::create();
    ASSERT_NE(scene, nullptr);
    director_->replaceScene(scene);
    frames(30);
    const std::size_t shares = getComposedShares().size();
    scene->getLayer()->onShareButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    // The press only schedules the share. Nothing is composed in the same call; 0.2 s later the
    // tenth of a second has passed and there is one new entry.
    EXPECT_EQ(getComposedShares().size(), shares);
    advance(0.2f);
    ASSERT_EQ(getComposedShares().size(), shares + 1);
    const std::string& text = getComposedShares().back().text;
    EXPECT_EQ(text, CCongratsLayer::shareText());
    // With start 0, rfind can match only at the beginning, so a result of 0 means the text starts
    // with this line.
    EXPECT_EQ(text.rfind("拯救了世界树的市场！\n", 0), 0u);
    EXPECT_NE(text.find("\n#世界树市集\n"), std::string::npos);
    EXPECT_EQ(getComposedShares().back().imagePath,
              e2d::FileUtils::getInstance()->getWritablePath() + "screenshot.jpg");
}

using CReplaySceneTest = StoryTest;

TEST_F(CReplaySceneTest, SevenCharactersStandAtTheirPlaceholdersAndNextLeadsHome)
{
    CReplayScene* scene = CReplayScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(getTrackedScreenViews().back(), "重播画面");
    CReplayLayer* layer = scene->getLayer();
    ASSERT_NE(layer, nullptr);
    // Placeholders only mark places and stay hidden. One character is a sibling of the adviser's
    // placeholder, at the same position; the other six are children of the character node, which
    // gives 1 + 6 = 7.
    EXPECT_FALSE(layer->getAdviserNode()->isVisible());
    int characters = 0;
    for (e2d::Node* child : layer->getAdviserNode()->getParent()->getChildren())
        if (auto* julie = dynamic_cast<CCharacter*>(child))
        {
            ++characters;
            EXPECT_EQ(julie->getPosition(), layer->getAdviserNode()->getPosition());
        }
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_FALSE(layer->getCharacterNode()->getChildByTag(tag)->isVisible()) << tag;
    for (e2d::Node* child : layer->getCharacterNode()->getChildren())
        characters += dynamic_cast<CCharacter*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(characters, 7);
    director_->replaceScene(scene);
    // The next button replaces the running scene, so this one has to be running before it is
    // pressed.
    frames(2);
    layer->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    advance(0.5f);
    EXPECT_NE(dynamic_cast<CHomeScene*>(director_->getRunningScene()), nullptr);
}

} // namespace
