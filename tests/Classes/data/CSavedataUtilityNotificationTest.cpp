/*
 * Checks the local notifications the rules schedule and the tutorials they show. The notification
 * tests set the switches, rank, stamina and sale end, call scheduleNotifications and compare the
 * resulting list. The tutorial tests need a running scene: showTutorialIfNeeded adds an event
 * screen, a message window or first one and then the other, and the callback runs after the last
 * of them has closed. Windows are caught through an observer and screens are found among the
 * scene's children.
 */
#include "RulesFixture.h"
#include "common/tutorial/CTutorialText.h"
#include "data/CSavedataUtility.h"
#include "Classes/common/GameSceneFixture.h"
#include "scenes/event/CEventScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the scheduled list into short strings, so that a whole schedule can be compared in one
// expectation, including its order.
class NotificationTest : public RulesTest
{
protected:
    // The scheduled notifications as "tag:delay".
    static std::vector<std::string> schedule()
    {
        std::vector<std::string> result;
        for (const LocalNotification& n : getScheduledLocalNotifications())
        {
            EXPECT_EQ(n.badge, 1);
            EXPECT_EQ(n.sound, "");
            result.push_back(std::to_string(n.tag) + ":" + std::to_string(n.delaySeconds));
        }
        return result;
    }
};

TEST_F(NotificationTest, ScheduleForChosenStates)
{
    struct Case
    {
        const char* name;
        bool sells;
        bool stamina;
        std::uint32_t rank;
        std::int64_t finishIn; // 0 none, -1 unbounded
        std::uint32_t staminaNow;
        std::vector<std::string> expected;
    };
    // Tag 1 is the end of the sale, tag 2 full stamina, and tags 4 and 5 are reminders after one
    // and three days. The reminders stop at rank 12, with 11 the last rank that gets them. The
    // sales switch turns off the reminders as well as tag 1; the stamina switch affects tag 2
    // alone.
    const std::vector<Case> kCases = {
        {"everything", true, true, 5, 600, 19, {"1:600", "2:60", "4:86400", "5:259200"}},
        {"unbounded sale", true, true, 5, -1, 19, {"2:60", "4:86400", "5:259200"}},
        {"sale already over", true, true, 5, -600, 19, {"2:60", "4:86400", "5:259200"}},
        {"full stamina", true, true, 5, 0, 20, {"4:86400", "5:259200"}},
        {"rank 12", true, true, 12, 600, 19, {"1:600", "2:60"}},
        {"rank 11", true, true, 11, 0, 20, {"4:86400", "5:259200"}},
        {"sells off", false, true, 5, 600, 19, {"2:60"}},
        {"all off", false, false, 5, 600, 19, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The list is shared by the cases, so entries of the previous one are removed first.
        cancelAllLocalNotifications();
        CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
        config->setSellsNotification(c.sells);
        config->setStaminaNotification(c.stamina);
        user()->setRank(c.rank);
        user()->setStamina(c.staminaNow);
        // At 19 of 20 stamina the one missing point arrives when this timer ends, hence the delay
        // of 60 in the table.
        timePart()->setHealTime(60);
        const std::uint32_t now = static_cast<std::uint32_t>(now_);
        // A finish of -600 gives a time that has already passed, for which nothing may be
        // scheduled; 0 means no sale.
        shop()->setAutoSaleFinish(c.finishIn == 0    ? 0
                                  : c.finishIn == -1 ? CSavedataUtility::kUnboundedAutoSale
                                                     : static_cast<std::uint32_t>(now + c.finishIn));
        rules()->scheduleNotifications();
        EXPECT_EQ(schedule(), c.expected);
    }
}

TEST_F(NotificationTest, BodiesAndCancelling)
{
    user()->setRank(1);
    user()->setStamina(0);
    shop()->setAutoSaleFinish(static_cast<std::uint32_t>(now_) + 100);
    rules()->scheduleNotifications();
    // The second call is intended: each tag must still appear once, which leaves four entries and
    // not eight.
    rules()->scheduleNotifications();
    const std::vector<LocalNotification>& list = getScheduledLocalNotifications();
    ASSERT_EQ(list.size(), 4u) << "scheduling a tag again replaces it";
    EXPECT_EQ(list[0].body, "菜单全部卖完了哦！");
    EXPECT_EQ(list[1].body, "体力全部恢复了哦！");
    EXPECT_EQ(list[2].body, "世界树的市场今天也在营业中！");
    EXPECT_EQ(list[3].body, "客人正在等着哦——！");
    // Tag 9 is not one of the rules' own tags, so cancelNotifications has to leave it in place.
    scheduleLocalNotification("other", 5, "", 1, 9);
    rules()->cancelNotifications();
    ASSERT_EQ(getScheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(getScheduledLocalNotifications()[0].tag, 9);
}

class TutorialTest : public GameSceneTest
{
protected:
    // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be
    // checked here before the scene is used.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        scene_ = ProbeScene::create("scene");
        ASSERT_NE(scene_, nullptr);
        runScene(scene_);
        ASSERT_EQ(CBaseScene::getRunningBaseScene(), scene_);
        // Keeps the windows in the order they are shown, so that tests can press their buttons.
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { windows_.push_back(window); });
    }

    // The game nodes the tutorial added to the scene, with their z-orders.
    std::vector<std::pair<e2d::Node*, int>> added() const
    {
        std::vector<std::pair<e2d::Node*, int>> nodes;
        for (e2d::Node* child : scene_->getChildren())
        {
            // Other children of the scene are skipped, so the counts in the tests cover tutorial
            // nodes alone.
            if (dynamic_cast<CEventScreen*>(child) != nullptr || dynamic_cast<CMessageWindow*>(child) != nullptr)
                nodes.emplace_back(child, child->getLocalZOrder());
        }
        return nodes;
    }

    ProbeScene* scene_ = nullptr;
    // Children of the scene, kept alive by it.
    std::vector<CMessageWindow*> windows_;
};

TEST_F(TutorialTest, ShownOnceAndTheCallbackRunsWhenTheWindowCloses)
{
    int calls = 0;
    EXPECT_TRUE(rules()->showTutorialIfNeeded(16, [&calls] { ++calls; }));
    // The step is marked when it is shown, not when its window closes, so this call is refused
    // while the first window is still open. Its callback is dropped: the count below ends at 1.
    EXPECT_FALSE(rules()->showTutorialIfNeeded(16, [&calls] { ++calls; }));
    EXPECT_TRUE(user()->isTutorialShown(16));
    ASSERT_EQ(windows_.size(), 1u);
    EXPECT_EQ(windows_[0]->getTitle(), "选择进货方");
    EXPECT_EQ(windows_[0]->getButtonTitle(), "OK");
    EXPECT_EQ(calls, 0);
    windows_[0]->onCancelButtonPushed();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(added().size(), 1u) << "the window only, no script";
    EXPECT_EQ(added().front().first, windows_[0]);
}

TEST_F(TutorialTest, ScriptFirstThenText)
{
    int calls = 0;
    EXPECT_TRUE(rules()->showTutorialIfNeeded(4, [&calls] { ++calls; }));
    ASSERT_GE(added().size(), 1u);
    // The pair is copied, because added() returns a temporary list.
    const auto [child, z] = added().front();
    auto* screen = dynamic_cast<CEventScreen*>(child);
    ASSERT_NE(screen, nullptr);
    // The largest 32-bit int, which puts the screen above the scene's other children.
    EXPECT_EQ(z, 2147483647);
    EXPECT_TRUE(screen->dimOnPlay);
    EXPECT_EQ(screen->getEventData().size(), CDatabase::getEventDatabase()->getDataWithNo(804).size());
    EXPECT_TRUE(windows_.empty()) << "the text waits for the script";
    // The script's end, as if its last row had run.
    screen->finish();
    // The text does not appear inside finish(); some frames have to run first.
    frames(30);
    ASSERT_EQ(windows_.size(), 1u) << "the text follows the script";
    EXPECT_EQ(windows_[0]->getTitle(), "开发料理");
    windows_[0]->onCancelButtonPushed();
    EXPECT_EQ(calls, 1);
}

TEST_F(TutorialTest, ScriptOnlyRunsTheCallbackAfterIt)
{
    int calls = 0;
    // Step 23 has a script but no text, so the callback has to follow the script directly.
    EXPECT_TRUE(rules()->showTutorialIfNeeded(23, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 0);
    ASSERT_GE(added().size(), 1u);
    auto* screen = dynamic_cast<CEventScreen*>(added().front().first);
    ASSERT_NE(screen, nullptr);
    screen->finish();
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(windows_.empty());
    EXPECT_TRUE(rules()->isTutorialCompleted());
    // The result is true although no window follows, so true does not prove that something was
    // shown. The callback may be left out.
    EXPECT_TRUE(rules()->showTutorialIfNeeded(5));
    EXPECT_TRUE(windows_.empty());
}

TEST(CTutorialText, EventIdsAndTexts)
{
    // A step with a script uses event 800 + step, as 4 gives 804; 0 means the step has no script.
    const std::pair<std::uint32_t, std::uint32_t> kIds[] = {{4, 804}, {23, 823}, {5, 0}, {35, 0}, {36, 836}};
    for (const auto& [step, id] : kIds)
    {
        EXPECT_EQ(CTutorialText::getEventId(step), id) << step;
    }
    EXPECT_FALSE(CTutorialText::getText(23).hasText);
    // An unknown step gives an empty text and no error.
    EXPECT_TRUE(CTutorialText::getText(99).pages.empty());
    const CTutorialText::Text eat = CTutorialText::getText(29);
    ASSERT_TRUE(eat.hasText);
    ASSERT_EQ(eat.pages.size(), 3u);
    EXPECT_EQ(eat.pages[0], "<c>吃料理<c>之后，\n一段时间内体力的\n恢复速度会增加。");
}

} // namespace
