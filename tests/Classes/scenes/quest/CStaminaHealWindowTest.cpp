/*
 * Checks the stamina window's prices, its button states and what confirming or cancelling does to
 * the save. Each test writes eggs and stamina into the shared save, opens a window through open()
 * and then reads its labels or pushes its buttons. A pushed option only raises a confirmation,
 * which the quest fixture's observer collects in messages_. The charge and the heal come when that
 * confirmation's action button is pushed, so the tests can change the save between the question
 * and the answer.
 */
#include "scenes/quest/window/CStaminaHealWindow.h"

#include "Classes/scenes/quest/QuestFixture.h"
#include "app/Analytics.h"
#include "extension/ControlButton.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = CStaminaHealWindow::Kind;

class CStaminaHealWindowTest : public QuestTest
{
protected:
    // Set the save's stamina and eggs before calling this, since the offers are read right after
    // it returns. A failed create gives null, so callers assert on the result before using it. The
    // default autoUpdate lets an open window follow later changes to the save.
    CStaminaHealWindow* open(Kind kind, std::uint32_t needed, bool autoUpdate = true)
    {
        CStaminaHealWindow* window = CStaminaHealWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        window->setup(kind, needed, autoUpdate);
        scene_->addChild(window);
        window->show();
        settle();
        return window;
    }
};

// An egg is worth 5 points. The larger option costs the missing stamina divided by 5, rounded down
// but at least 1, and fills the gauge: 16 missing costs 3. The smaller one is a single egg for +5
// under Recover, closed when fewer than 5 are missing. Under Shortage it rounds up to reach the
// needed amount: 8 short costs 2 and gives 10. The pop label shows when the larger option beats 5
// points an egg, as 7 for 1 does and 10 for 2 does not.
TEST_F(CStaminaHealWindowTest, OffersFollowTheCostRules)
{
    struct Case
    {
        const char* name;
        std::uint32_t max, stamina;
        Kind kind;
        std::uint32_t needed;
        const char *maxCost, *maxValue, *minCost, *minValue;
        bool minEnabled, pop;
        const char *title, *minTitle;
    };
    const Case kCases[] = {
        {"7 missing", 20, 13, Kind::Recover, 0, "-1", "+7", "-1", "+5", true, true, "【回复体力】", "一点点"},
        {"10 missing", 20, 10, Kind::Recover, 0, "-2", "+10", "-1", "+5", true, false, "【回复体力】", "一点点"},
        {"3 missing", 20, 17, Kind::Recover, 0, "-1", "+3", "-0", "+0", false, false, "【回复体力】", "一点点"},
        {"8 short of 12", 20, 4, Kind::Shortage, 12, "-3", "+16", "-2", "+10", true, true, "【体力不足】",
         "仅不足部分"},
        {"full", 20, 20, Kind::Recover, 0, "-0", "+0", "-0", "+0", false, false, "【回复体力】", "一点点"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        user()->setStaminaMax(c.max);
        user()->setStamina(c.stamina);
        // Ten eggs cover the dearest row, which costs 3, so a disabled button here comes from the
        // stamina and not from the price.
        user()->setEgg(10);
        CStaminaHealWindow* window = open(c.kind, c.needed);
        ASSERT_NE(window, nullptr);
        CStaminaHealWindowLayer* layer = window->getLayer();
        EXPECT_EQ(layer->getMaxCostLabel()->getString(), c.maxCost);
        EXPECT_EQ(layer->getMaxValueLabel()->getString(), c.maxValue);
        EXPECT_EQ(layer->getMinCostLabel()->getString(), c.minCost);
        EXPECT_EQ(layer->getMinValueLabel()->getString(), c.minValue);
        EXPECT_EQ(layer->getMinButton()->isEnabled(), c.minEnabled);
        // A cost of "-0" means there is nothing to heal, the one case in these rows where the
        // larger option is closed.
        EXPECT_EQ(layer->getMaxButton()->isEnabled(), std::string(c.maxCost) != "-0");
        EXPECT_EQ(layer->getMaxPopLabel()->isVisible(), c.pop);
        EXPECT_EQ(layer->getTitleLabel()->getString(), c.title);
        EXPECT_EQ(layer->getMinTitleLabel()->getString(), c.minTitle);
        window->removeFromParent();
    }
}

TEST_F(CStaminaHealWindowTest, WithoutEggsEveryPricedOptionIsRedAndDisabled)
{
    user()->setStamina(10);
    user()->setEgg(0);
    CStaminaHealWindow* window = open(Kind::Recover, 0);
    ASSERT_NE(window, nullptr);
    CStaminaHealWindowLayer* layer = window->getLayer();
    EXPECT_FALSE(layer->getMinButton()->isEnabled());
    EXPECT_FALSE(layer->getMaxButton()->isEnabled());
    EXPECT_EQ(layer->getMinCostLabel()->getBMFontFilePath(), "norascii8x8r.fnt");
    EXPECT_EQ(layer->getMaxCostLabel()->getBMFontFilePath(), "norascii8x8r.fnt");
    EXPECT_FALSE(layer->getMaxPopLabel()->isVisible());
    // The window stays open while the eggs arrive. Its own refresh must pick them up within 1.1
    // seconds and restore both the font and the button.
    user()->setEgg(5);
    seconds(1.1f);
    EXPECT_EQ(layer->getMinCostLabel()->getBMFontFilePath(), "norascii8x8.fnt");
    EXPECT_TRUE(layer->getMaxButton()->isEnabled());
}

// At 4 of 12 the option is open. Once the stamina reaches 12 nothing is short, so the refresh must
// drop the cost to zero and close the button.
TEST_F(CStaminaHealWindowTest, ShortageOptionIsDisabledOnceTheStaminaCatchesUp)
{
    user()->setStamina(4);
    user()->setEgg(10);
    CStaminaHealWindow* window = open(Kind::Shortage, 12);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getLayer()->getMinButton()->isEnabled());
    user()->setStamina(12);
    seconds(1.1f);
    EXPECT_FALSE(window->getLayer()->getMinButton()->isEnabled());
    EXPECT_EQ(window->getLayer()->getMinCostLabel()->getString(), "-0");
}

// From 4 of 20, the maximum takes 3 eggs and ends at 20, while the minimum takes 2 and ends at 14.
TEST_F(CStaminaHealWindowTest, ConfirmedOptionsChargeHealAndCallBack)
{
    struct Case
    {
        const char* name;
        bool max;
        std::uint32_t stamina;
        const char* text;
        std::uint32_t eggsLeft, staminaAfter;
        const char* action;
    };
    const Case kCases[] = {
        {"maximum", true, 4, "使用3个金蛋，回复全部体力吗？", 7, 20, "体力最大回复"},
        {"minimum", false, 4, "使用2个金蛋，回复10点体力吗？", 8, 14, "体力回复"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        user()->setStamina(c.stamina);
        user()->setEgg(10);
        clearTrackedEvents();
        // The list still holds the previous case's confirmation, and the size check and front()
        // below need the new one alone.
        messages_.clear();
        CStaminaHealWindow* window = open(Kind::Shortage, 12);
        ASSERT_NE(window, nullptr);
        int called = 0;
        window->setCallback([&called] { ++called; });
        c.max ? window->onMaxButtonPushed() : window->onMinButtonPushed();
        ASSERT_EQ(messages_.size(), 1u);
        CMessageWindow* confirm = messages_.front();
        EXPECT_EQ(confirm->getTitle(), "确认");
        ASSERT_FALSE(confirm->getPages().empty());
        EXPECT_EQ(confirm->getPages().front(), c.text);
        EXPECT_EQ(confirm->getButtonTitle(), "取消");
        EXPECT_EQ(confirm->getActionButtonTitle(), "回复");
        EXPECT_EQ(user()->getEgg(), 10u) << "nothing is taken before the confirmation";
        confirm->onActionButtonPushed();
        EXPECT_EQ(user()->getEgg(), c.eggsLeft);
        EXPECT_EQ(user()->getStamina(), c.staminaAfter);
        EXPECT_EQ(called, 1);
        ASSERT_EQ(getTrackedEvents().size(), 1u);
        EXPECT_EQ(getTrackedEvents().front().category, "使用金蛋");
        EXPECT_EQ(getTrackedEvents().front().action, c.action);
        EXPECT_EQ(getTrackedEvents().front().label, "自动");
        // Closing detaches the window from the scene, which may drop the last reference. The extra
        // retain keeps the pointer valid for the parent check, and the release below balances it.
        window->retain();
        settle();
        EXPECT_EQ(window->getParent(), nullptr) << "the window closes after a heal";
        window->release();
    }
}

// The price is worked out again on confirmation, not kept from the question: the offer was 2 eggs
// for 10 points, but one egg is taken and 8 becomes 13.
TEST_F(CStaminaHealWindowTest, StaminaRestoredUnderTheConfirmationLowersTheCharge)
{
    user()->setStamina(4);
    user()->setEgg(10);
    CStaminaHealWindow* window = open(Kind::Shortage, 12);
    ASSERT_NE(window, nullptr);
    window->onMinButtonPushed();
    ASSERT_EQ(messages_.size(), 1u);
    // The clock restored 4 points while the question was up: 1 egg now covers the 4 missing.
    user()->setStamina(8);
    messages_.front()->onActionButtonPushed();
    EXPECT_EQ(user()->getEgg(), 9u);
    EXPECT_EQ(user()->getStamina(), 13u);
}

// With the stamina at 12 before the answer, the cost falls to zero. The callback must still run,
// so its owner can carry on without a heal.
TEST_F(CStaminaHealWindowTest, ANothingToHealConfirmationTakesNothingAndStillCallsBack)
{
    user()->setStamina(4);
    user()->setEgg(10);
    CStaminaHealWindow* window = open(Kind::Shortage, 12);
    ASSERT_NE(window, nullptr);
    int called = 0;
    window->setCallback([&called] { ++called; });
    window->onMinButtonPushed();
    ASSERT_EQ(messages_.size(), 1u);
    user()->setStamina(12);
    messages_.front()->onActionButtonPushed();
    EXPECT_EQ(user()->getEgg(), 10u);
    EXPECT_EQ(user()->getStamina(), 12u);
    EXPECT_EQ(called, 1);
}

// Cancelling answers the confirmation only. The stamina window must then still respond to a tap
// outside its panel.
TEST_F(CStaminaHealWindowTest, ATouchOutsideClosesAndCancelTakesNothing)
{
    user()->setStamina(4);
    user()->setEgg(10);
    CStaminaHealWindow* window = open(Kind::Recover, 0);
    ASSERT_NE(window, nullptr);
    window->onMaxButtonPushed();
    ASSERT_EQ(messages_.size(), 1u);
    messages_.front()->onCancelButtonPushed();
    EXPECT_EQ(user()->getEgg(), 10u);
    EXPECT_EQ(user()->getStamina(), 4u);
    settle();
    EXPECT_TRUE(closesOnOutsideTap(window));
}

} // namespace
