/*
 * Checks the information window: its labels, its buttons, the strip of store icons and the rights
 * window it opens. Buttons are mostly pushed by calling onButtonPushed, and the outcome is read
 * from what the platform layer recorded: opened URLs, composed mails, tracked events and log
 * output. The links come from CServiceSettings, which SetUp fills and some tests replace with an
 * empty object to see the window without them. Message windows are caught by an observer that
 * lives as long as the test.
 */
#include "cockpit/information/CInformationWindow.h"

#include "Classes/cockpit/CockpitWindowFixture.h"
#include "app/Analytics.h"
#include "app/PlatformBridge.h"
#include "cockpit/information/CHomeAdView.h"
#include "cockpit/information/CRightsWindow.h"
#include "common/window/CMessageWindow.h"
#include "core/Log.h"
#include "extension/ScrollView.h"
#include "support/MathPrinters.h"
#include "scene/Menu.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CInformationWindowTest : public CockpitWindowTest
{
protected:
    void SetUp() override
    {
        CockpitWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        clearTrackedEvents();
        // The observer holds this fixture's address, so TearDown has to take it off again; a
        // message shown later would otherwise write into a destroyed object.
        CMessageWindow::setShowObserver([this](CMessageWindow* shown) { messages_.push_back(shown); });
        // Loaded before any window is opened. The number at the end of a house ad link equals its
        // index in the list, so an opened URL tells which entry was used.
        ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText(R"({
            "news_url": "https://news.example.org/",
            "review_url": "https://store.example.org/review",
            "mail_address": "help@example.org",
            "house_ad_urls": ["https://s.example.org/0", "https://s.example.org/1", "https://s.example.org/2",
                              "https://s.example.org/3", "https://s.example.org/4"]})"));
    }

    void TearDown() override
    {
        CMessageWindow::setShowObserver(nullptr);
        CockpitWindowTest::TearDown();
    }

    CInformationWindow* open()
    {
        CInformationWindow* window = CInformationWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        scene_->addChild(window);
        window->show();
        return window;
    }

    // Plain pointers without a reference of their own, good only while the message windows are
    // still in the scene.
    std::vector<CMessageWindow*> messages_;
};

TEST_F(CInformationWindowTest, ShowsTheVersionAndTheSupportIdAndItsButtonsReachThePlatform)
{
    CInformationWindow* window = open();
    ASSERT_NE(window, nullptr);
    CInformationWindowLayer* layer = window->getLayer();
    ASSERT_NE(layer->getSupportLabel(), nullptr);
    // No support ID has been given out in this test, and a dash stands in its place, here and in
    // the mail below.
    EXPECT_EQ(layer->getSupportLabel()->getString(), "支援ID: -");
    EXPECT_EQ(layer->getVersionLabel()->getString(), "v" + getAppVersion());

    // The buttons do not wait for the opening.
    window->onButtonPushed(CInformationWindow::kNewsPage);
    window->onButtonPushed(CInformationWindow::kSupportMail);
    // One URL after two pushes: the support mail goes to the mail composer and opens no page.
    EXPECT_EQ(getOpenedUrls(), std::vector<std::string>{"https://news.example.org/"});
    ASSERT_EQ(getComposedMails().size(), 1u);
    EXPECT_EQ(getComposedMails()[0].recipient, "help@example.org");
    const std::string& body = getComposedMails()[0].body;
    // "SupportID: -" is 12 characters long and has to end the mail. A body shorter than that would
    // make substr throw.
    EXPECT_EQ(body.substr(body.size() - 12), "SupportID: -");
}

TEST_F(CInformationWindowTest, TheReviewButtonTracksItsEventEvenWhenTheStoreCannotOpen)
{
    CInformationWindow* window = open();
    ASSERT_NE(window, nullptr);
    // The order matters: the second pass empties the settings, and they stay empty for the rest of
    // the test.
    for (const bool withStore : {true, false})
    {
        SCOPED_TRACE(withStore ? "store page set" : "no store page");
        if (!withStore)
        {
            ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText("{}"));
        }
        // Both records are emptied on each pass, so the counts below belong to a single push.
        // Otherwise the URL opened in the first pass would still be there when none is expected.
        clearTrackedEvents();
        clearAdRecord();
        testing::internal::CaptureStdout();
        window->onButtonPushed(CInformationWindow::kReviewPage);
        // Capturing ends before the first assertion, so a failing one cannot leave stdout captured
        // for the tests that follow.
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(getTrackedEvents().size(), 1u);
        EXPECT_EQ(getTrackedEvents()[0].category, "评论");
        EXPECT_EQ(getTrackedEvents()[0].action, "情报画面的评论按钮");
        EXPECT_EQ(getTrackedEvents()[0].label, "");
        EXPECT_EQ(getTrackedEvents()[0].value, 0);
        EXPECT_EQ(getOpenedUrls().size(), withStore ? 1u : 0u);
        const size_t event = log.find("Analytics: event");
        const size_t store = log.find(withStore ? "openUrl" : "the review page");
        // Both searches must succeed before the positions are compared: npos is the largest
        // size_t, so a missing store line would otherwise pass as coming later.
        ASSERT_NE(event, std::string::npos) << log;
        ASSERT_NE(store, std::string::npos) << log;
        EXPECT_LT(event, store) << "the event goes before the store";
    }
}

TEST_F(CInformationWindowTest, TheStripShowsFourIconsThatOpenTheirStorePages)
{
    CInformationWindow* window = open();
    ASSERT_NE(window, nullptr);
    CHomeAdView* strip = window->getLayer()->getHomeAdView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getParent(), window->getLayer()->getWindowLayer());
    EXPECT_FLOAT_EQ(strip->getScale(), 0.9f);
    ASSERT_EQ(strip->getChildrenCount(), 1);
    e2d::Node* menu = strip->getChildren().at(0);
    ASSERT_NE(dynamic_cast<e2d::Menu*>(menu), nullptr);
    std::vector<float> xs;
    std::vector<int> tags;
    for (e2d::Node* item : menu->getChildren())
    {
        xs.push_back(item->getPositionX());
        tags.push_back(item->getTag());
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 130, 260, 390}));
    // A tag is the icon's index in the list of house ad links, not its place in the row: four
    // icons use entries 0, 1, 3 and 4 and leave out 2.
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 3, 4}));
    // The third icon carries tag 3, so it opens the link ending in 3. Going by its position would
    // have opened the one ending in 2.
    strip->onIconTapped(menu->getChildren().at(2));
    EXPECT_EQ(getOpenedUrls(), std::vector<std::string>{"https://s.example.org/3"});

    // Without the settings' links (services not configured) a tap on an icon opens nothing, and
    // that is a notice, not a problem.
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText("{}"));
    const unsigned long problems = e2d::logProblemCount();
    strip->onIconTapped(menu->getChildren().at(1));
    // The record was not cleared, so it still holds the earlier link and nothing more.
    EXPECT_EQ(getOpenedUrls(), std::vector<std::string>{"https://s.example.org/3"});
    EXPECT_EQ(e2d::logProblemCount(), problems);
}

TEST_F(CInformationWindowTest, WithoutTheirPagesTheNewsAndReviewButtonsSayTheyAreNotAvailable)
{
    CInformationWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Emptied after the window was opened, so the buttons have to look their links up when pushed
    // and not keep them from the start.
    ASSERT_TRUE(CServiceSettings::getInstance()->loadFromText("{}"));
    for (const CInformationWindow::InformationButton button :
         {CInformationWindow::kNewsPage, CInformationWindow::kReviewPage})
    {
        SCOPED_TRACE(button);
        messages_.clear();
        clearAdRecord();
        const unsigned long problems = e2d::logProblemCount();
        window->onButtonPushed(button);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0]->getTitle(), "通知");
        EXPECT_EQ(messages_[0]->getPages(), std::vector<std::string>{"此页面目前无法显示。"});
        EXPECT_TRUE(getOpenedUrls().empty());
        EXPECT_EQ(e2d::logProblemCount(), problems) << "information, not a problem";
        // Takes the message away before the next button is tried. Its pointer is not used after
        // this; the list is cleared at the top of the loop.
        messages_[0]->removeFromParent();
    }
}

TEST_F(CInformationWindowTest, TheRightsWindowOpensAboveAndOutsideTapsCloseTheTopWindowFirst)
{
    CInformationWindow* information = open();
    ASSERT_NE(information, nullptr);
    information->retain();
    // The information window has to finish opening first, since outside touches are ignored until
    // then and the last tap relies on it.
    settle();
    information->onButtonPushed(CInformationWindow::kRightsWindow);
    CRightsWindow* rights = nullptr;
    for (e2d::Node* child : scene_->getChildren())
    {
        if (auto* found = dynamic_cast<CRightsWindow*>(child))
            rights = found;
    }
    ASSERT_NE(rights, nullptr) << "beside the information window, in its parent";
    // Both windows are retained because each one leaves the scene during the test and is still
    // asked for its parent afterwards.
    rights->retain();
    settle();
    e2d::extension::ScrollView* scroll = rights->getLayer()->getScroll();
    ASSERT_NE(scroll, nullptr);
    // With y growing upwards, the lowest container offset is the one that brings the top of the
    // content into view.
    EXPECT_EQ(scroll->getContentOffset(), scroll->minContainerOffset()) << "the text shows from its start";
    // Its first line right under the view's top edge (no blank band under the title), and all of
    // it within reach.
    ASSERT_EQ(scroll->getContainer()->getChildrenCount(), 1);
    e2d::Node* text = scroll->getContainer()->getChildren().at(0);
    // The text and the view have different parents, and the container is shifted by the scroll
    // offset, so their top edges can only be compared in world coordinates.
    const float viewTop = scroll->convertToWorldSpace(e2d::Vec2(0, scroll->getViewSize().height)).y;
    EXPECT_NEAR(text->convertToWorldSpace(e2d::Vec2(0, text->getContentSize().height)).y, viewTop, 1.0f);
    EXPECT_GE(scroll->getContentSize().height, text->getContentSize().height);

    // One tap may close one window only. The same point is tapped twice: first the rights window
    // goes while the information window stays, then the information window goes too.
    tap(10, 10);
    settle();
    EXPECT_EQ(rights->getParent(), nullptr);
    EXPECT_EQ(information->getParent(), scene_);
    tap(10, 10);
    settle();
    EXPECT_EQ(information->getParent(), nullptr);
    rights->release();
    information->release();
}

} // namespace
