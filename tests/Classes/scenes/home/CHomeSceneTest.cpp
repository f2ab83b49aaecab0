/*
 * Follows what happens when the player enters the home: opening tutorial, due stories, rank-up,
 * waiting messages, prompts and the start of visitors. These steps form a chain in which one waits
 * for the one before, so the tests set the save to leave just the step they want pending and then
 * run the scene. Messages shown are collected in messages_, where closing one lets the next
 * appear. The rank already announced is kept apart from the rank itself, and the difference
 * decides which messages are due.
 */
#include "Classes/scenes/home/HomeFixture.h"
#include "app/CServiceSettings.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CMainMenuWindow.h"
#include "data/CSavedataShop.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLView.h"
#include "scenes/home/CRankUpEffect.h"
#include "scenes/home/CVisitor.h"
#include "scenes/home/CVisitorManager.h"
#include "scenes/story/CStoryScene.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CHomeSceneTest : public HomeTest
{
protected:
    // Finds the rank-up effect among the scene's direct children; null means that it has not
    // started or has already gone.
    static CRankUpEffect* effectOf(CHomeScene* home)
    {
        for (e2d::Node* child : home->getChildren())
        {
            if (auto* effect = dynamic_cast<CRankUpEffect*>(child))
                return effect;
        }
        return nullptr;
    }
    bool storyRunning() const { return dynamic_cast<CStoryScene*>(director_->getRunningScene()) != nullptr; }
    static std::size_t visitorsOn(CHomeScene* home)
    {
        return home->getLayer()->getVisitorManager()->getVisitors().size();
    }
};

TEST_F(CHomeSceneTest, BeforeTheOpeningTutorialEndsNoVisitorComes)
{
    // No prepareMarket here, so the home is entered with the tutorial still to come.
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(user()->isTutorialShown(1)) << "the chain starts with tutorial 1";
    EXPECT_FALSE(home->getLayer()->getSelectors().empty()) << "the cars are set up";
    // Twice the longest start delay of a car, which is under 3 s, so a visitor held back only by
    // its delay would have come by now.
    seconds(6.0f);
    EXPECT_EQ(visitorsOn(home), 0u);
}

TEST_F(CHomeSceneTest, TheOpenShopsSendVisitorsOnceTheTutorialIsDone)
{
    prepareMarket(3);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(messages_.empty()) << "nothing pending";
    EXPECT_EQ(home->getLayer()->getSelectors().size(), 3u);
    // Every car has an entry, and only those of the open shops 1 to 3 are visible. The shop number
    // less one is its index.
    for (int shop = 1; shop <= 6; ++shop)
        EXPECT_EQ(home->getLayer()->getCars()[shop - 1].rootNode->isVisible(), shop <= 3) << shop;
    seconds(4.0f);
    EXPECT_GT(visitorsOn(home), 0u) << "each car's first visitor comes within its start delay";
}

TEST_F(CHomeSceneTest, AStoryDueReplacesTheHome)
{
    prepareMarket(1);
    rules()->getStory()->setPlayed(2, false);
    // Half of rank 1's target is enough to make story 2 due, but too little for a rank-up, which
    // would take another path.
    setTotalSales(target(1) / 2);
    runHome();
    seconds(1.5f);
    EXPECT_TRUE(storyRunning());
    EXPECT_TRUE(CSavedataUtility::getSavedataConfig()->isNew(1)) << "story 2 brings the adviser's news";
}

TEST_F(CHomeSceneTest, SalesAtTheTargetRaiseTheRankByOneAndThenTellTheStory)
{
    struct Case
    {
        const char* name;
        std::uint32_t sales;
    };
    // Sales that already reach the target of rank 4 still raise the rank from 3 to 4 only; the
    // next rise is left for another entry.
    const Case cases[] = {{"at the target", target(3)}, {"past two targets", target(4)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        prepareMarket(3);
        // Story 9 is left unplayed so that a story is waiting when the effect ends.
        rules()->getStory()->setPlayed(9, false);
        setTotalSales(c.sales);
        CHomeScene* home = runHome();
        ASSERT_NE(home, nullptr);
        // The rank rises on entry, while the effect is still to be seen, and the check at the end
        // shows that it does not rise again afterwards.
        EXPECT_EQ(user()->getRank(), 4u);
        ASSERT_NE(effectOf(home), nullptr);
        // Waits out the effect and then the change to the story scene.
        seconds(CRankUpEffect::kSeconds + 1.5f);
        EXPECT_TRUE(storyRunning()) << "rank 4 opens with its story";
        EXPECT_EQ(user()->getRank(), 4u);
    }
}

TEST_F(CHomeSceneTest, WithNoStoryAfterTheRankUpTheChainGoesOnAndVisitorsReturn)
{
    prepareMarket(3);
    // Rank 3 counts as announced, so the messages that appear can only be those of rank 4.
    user()->setNotifiedRank(3);
    setTotalSales(target(3));
    // Marks every story of rank 4 as played; a single one left open would replace the home and end
    // the chain.
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getDataWithRank(4))
        rules()->getStory()->setPlayed(story.id, true);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    seconds(CRankUpEffect::kSeconds + 0.5f);
    EXPECT_FALSE(storyRunning());
    EXPECT_EQ(effectOf(home), nullptr);
    ASSERT_FALSE(messages_.empty()) << "the rank's messages follow";
    EXPECT_EQ(messages_.front()->getTitle(), "通知");
    EXPECT_EQ(user()->getNotifiedRank(), 4u);
    // Visitors may already be on the square or arrive during the wait, and some may have left by
    // the end, so the two counts are added.
    const std::size_t before = visitorsOn(home);
    seconds(8.0f);
    EXPECT_GT(visitorsOn(home) + before, 0u) << "the square comes alive again";
}

TEST_F(CHomeSceneTest, RankUpMessagesShowInOrderThenMarkTheQuest)
{
    prepareMarket(3);
    // One behind the rank of 3, which makes exactly the messages of rank 3 due.
    user()->setNotifiedRank(2);
    const std::vector<std::string> texts = CDatabase::getGameParameterDatabase()->getRankUpMessages(3);
    ASSERT_FALSE(texts.empty());
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        // One more message for each one closed: they come singly and not all at once. The quest's
        // mark must stay unset until the last has been closed.
        ASSERT_EQ(messages_.size(), i + 1);
        EXPECT_EQ(messages_[i]->getPages(), std::vector<std::string>{texts[i]});
        EXPECT_FALSE(CSavedataUtility::getSavedataConfig()->isNew(0));
        messages_[i]->onCancelButtonPushed();
        frames(12);
    }
    EXPECT_EQ(messages_.size(), texts.size());
    EXPECT_TRUE(CSavedataUtility::getSavedataConfig()->isNew(0));
    EXPECT_TRUE(home->getLayer()->getQuestNew()->isVisible());
    EXPECT_EQ(user()->getNotifiedRank(), 3u);
}

TEST_F(CHomeSceneTest, TheFinalRankShowsTheAfterGamePagesOnceTheEndingHasPlayed)
{
    prepareMarket(12);
    user()->setNotifiedRank(11);
    // The request for a rating is marked as done, so that it cannot appear among the messages
    // counted here.
    user()->setReviewRequested(true);
    // Rank 12 comes before the last chapter: the pages, which offer the ending's replay, wait.
    ASSERT_FALSE(rules()->getStory()->isPlayed(CStoryScene::kEnding));
    runHome();
    EXPECT_TRUE(messages_.empty());
    // The announced rank is left at 11 while the pages wait; had it moved on, the second entry
    // would have nothing to show.
    EXPECT_EQ(user()->getNotifiedRank(), 11u);
    rules()->getStory()->setPlayed(CStoryScene::kEnding, true);
    runHome();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0]->getPages().size(), 3u);
    EXPECT_EQ(messages_[0]->getPages()[1], "点击朱莉，\n能够再次观看Ｅｎｄｉｎｇ。");
    messages_[0]->onCancelButtonPushed();
    frames(12);
    EXPECT_FALSE(CSavedataUtility::getSavedataConfig()->isNew(0));
    EXPECT_EQ(user()->getNotifiedRank(), 12u);
}

TEST_F(CHomeSceneTest, YesterdaysSalesAreWrittenWithCommas)
{
    prepareMarket(3);
    // Today is current first, so entering the home starts no new day of its own.
    rules()->updateClock(false);
    // Shop 1's sales of the day become yesterday's total when resetDaily closes the day, so they
    // have to be written first.
    shop()->setDaySales(1, 1234567);
    rules()->resetDaily();
    runHome();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0]->getPages(), std::vector<std::string>{"昨天的销售额\n1,234,567G。\n今天也加油吧！"});
    // Showing the message used the amount up, so a second entry on the same day would not repeat
    // it.
    EXPECT_EQ(rules()->takeLastDaySales(), 0u) << "taken once";
}

TEST_F(CHomeSceneTest, TheNotificationPromptShowsOnceAndBothRepliesReachTheBonus)
{
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "on" : "off");
        // The second pass builds a new home, so messages of the first are dropped to keep the
        // indexes starting at 0.
        messages_.clear();
        prepareMarket(3);
        user()->setNotificationAsked(false);
        user()->setSecretBonusState(1);
        // Read anew on each pass, because the first pass has already added its 20 eggs.
        const std::uint32_t eggs = user()->getEgg();
        runHome();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0]->getTitle(), "关于通知");
        // Marked as asked as soon as the prompt shows, before any answer, so leaving the game at
        // this point does not bring it back.
        EXPECT_TRUE(user()->isNotificationAsked());
        if (on)
            messages_[0]->onActionButtonPushed();
        else
            messages_[0]->onCancelButtonPushed();
        frames(12);
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_EQ(messages_[1]->getTitle(), on ? "通知ON" : "通知OFF");
        // One answer sets both kinds of notification, on or off together.
        EXPECT_EQ(CSavedataUtility::getSavedataConfig()->isStaminaNotification(), on);
        EXPECT_EQ(CSavedataUtility::getSavedataConfig()->isSellsNotification(), on);
        messages_[1]->onCancelButtonPushed();
        frames(12);
        ASSERT_EQ(messages_.size(), 3u);
        EXPECT_EQ(messages_[2]->getTitle(), "黑科技成功！");
        EXPECT_EQ(user()->getEgg(), eggs + 20);
        // The state moves from 1, bonus pending, to 2 once the eggs have been given, whichever
        // reply was chosen.
        EXPECT_EQ(user()->getSecretBonusState(), 2u);
    }
}

TEST_F(CHomeSceneTest, TheReviewIsAskedAboveRankThreeOnce)
{
    struct Case
    {
        std::uint32_t rank;
        bool asked;
    };
    // The order matters: the third case has the same rank as the second and differs only in that
    // the request has been shown. Rank 3 comes first and must not use the request up.
    for (const Case& c : {Case{3, false}, Case{4, true}, Case{4, false}})
    {
        SCOPED_TRACE(c.rank);
        messages_.clear();
        prepareMarket(c.rank);
        runHome();
        // The list is tested for being empty first, as there may be no message at all to read a
        // title from.
        const bool asked = !messages_.empty() && messages_[0]->getTitle() == "拜托评分";
        EXPECT_EQ(asked, c.asked);
        for (CMessageWindow* window : messages_)
            window->onCancelButtonPushed();
        frames(12);
    }
    EXPECT_TRUE(user()->isReviewRequested());
}

// 评分 hands the review page on as the links do and thanks only once a page opened: here opening is
// switched off (as in every test), so the player is told so and not thanked; with no page in the
// settings it says the page cannot show, as the information window does.
TEST_F(CHomeSceneTest, RatingOpensTheReviewPageOrSaysItCannotShow)
{
    struct Case
    {
        const char* settings;
        std::vector<std::string> opened;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {R"({"review_url": "https://store.example.org/review"})", {"https://store.example.org/review"}, "通知",
         "打开网页的功能已关闭。"},
        {"{}", {}, "通知", "此页面目前无法显示。"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        // The settings are shared by the whole program, so every case loads its own and the test
        // puts empty ones back at the end.
        ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(c.settings));
        // Empties the record of opened pages, so that each case is compared with its own list
        // only.
        clearAdRecord();
        messages_.clear();
        // The request is shown only once, so it is set back for each case.
        user()->setReviewRequested(false);
        prepareMarket(4);
        runHome();
        ASSERT_FALSE(messages_.empty());
        ASSERT_EQ(messages_[0]->getTitle(), "拜托评分");
        ASSERT_EQ(messages_[0]->getActionButtonTitle(), "评分");
        messages_[0]->onActionButtonPushed();
        frames(12);
        // The address is recorded although opening is switched off, which shows that the button
        // passed it on; without an address nothing is recorded.
        EXPECT_EQ(getOpenedUrls(), c.opened);
        // The link says how it went, as every link does.
        ASSERT_GE(messages_.size(), 2u);
        EXPECT_EQ(messages_.back()->getTitle(), c.title);
        EXPECT_EQ(messages_.back()->getPages(), std::vector<std::string>{c.text});
        // Starts at 1 because message 0 was already answered with its action button.
        for (std::size_t i = 1; i < messages_.size(); ++i)
            messages_[i]->onCancelButtonPushed();
        frames(12);
    }
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText("{}"));
}

// Esc on the desktop is the back key: it closes the top window (a message over the main menu
// first, then the menu), and with no window left it changes nothing.
TEST_F(CHomeSceneTest, EscClosesTheTopWindowFirst)
{
    prepareMarket(3);
    // Keeps the rating request away, which would otherwise be a further window for the key to
    // close.
    user()->setReviewRequested(true);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(messages_.empty());
    CMainMenuWindow* menu = CMainMenuWindow::create();
    ASSERT_NE(menu, nullptr);
    // Closing takes the menu out of its parent, which would free it; the extra reference keeps it
    // readable for the checks and is released at the end. The message is held in the same way.
    menu->retain();
    menu->setOwnerScene(home);
    home->getCockpit()->getWindowNode()->addChild(menu);
    menu->show();
    frames(12);
    CMessageWindow::showMessage("通知", "x");
    frames(12);
    ASSERT_EQ(messages_.size(), 1u);
    CMessageWindow* message = messages_[0];
    message->retain();
    auto escape = [this] {
        // The key is pressed and let go as one batch through the view, the way real keyboard input
        // arrives.
        std::vector<SDL_Event> events(2);
        events[0].type = SDL_KEYDOWN;
        events[1].type = SDL_KEYUP;
        for (SDL_Event& event : events)
            event.key.keysym.sym = SDLK_ESCAPE;
        director_->getOpenGLView()->getEAGLView()->handleEvents(events.data(), events.size());
        // 30 frames let a closing window leave its parent before the next check or key press.
        frames(30);
    };
    escape();
    EXPECT_EQ(message->getParent(), nullptr);
    EXPECT_NE(menu->getParent(), nullptr);
    escape();
    EXPECT_EQ(menu->getParent(), nullptr);
    escape();
    // With nothing left to close, the third press must not end the scene.
    EXPECT_EQ(director_->getRunningScene(), home);
    message->release();
    menu->release();
}

TEST_F(CHomeSceneTest, SkipStoryCheckLeavesStoryAndRankUpForTheNextEntry)
{
    prepareMarket(3);
    // One rank behind, so the messages of rank 3 are due as well as a story and a rank-up.
    user()->setNotifiedRank(2);
    rules()->getStory()->setPlayed(8, false);
    setTotalSales(target(3));
    // The true argument skips the check for stories, and the rank-up along with it, although the
    // sales have reached the target. The messages are a separate step and still come.
    CHomeScene* home = runHome(true);
    ASSERT_NE(home, nullptr);
    seconds(1.5f);
    EXPECT_FALSE(storyRunning());
    EXPECT_EQ(user()->getRank(), 3u);
    EXPECT_EQ(effectOf(home), nullptr);
    ASSERT_FALSE(messages_.empty()) << "the rank-up messages still show";
    EXPECT_EQ(messages_[0]->getTitle(), "通知");
}

} // namespace
