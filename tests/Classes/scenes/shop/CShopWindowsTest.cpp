/*
 * Checks the fever, dish-opening and mission windows against the shop's save and the scene they
 * stand over. Tests of labels and buttons write the save first and then set up a fresh window,
 * because that is when the values are read. Tests of paying open the window from the scene, let
 * frames pass until it takes input, call its paying method and look at the eggs, CP and flags in
 * the save. Others watch the layer underneath, whose counts and new marks hide while a window is
 * over them and return in their current state.
 */
#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "app/Analytics.h"
#include "common/CommonDefines.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CWindowBase.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "extension/ControlButton.h"
#include "scenes/shop/CDishOpenWindow.h"
#include "scenes/shop/CFeverWindow.h"
#include "scenes/shop/CShopMissionWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Enters the shop before each test, so that a test can open windows from the scene or build them
// on their own beside it.
class ShopWindowsTest : public ShopSceneTest
{
protected:
    void SetUp() override
    {
        ShopSceneTest::SetUp();
        // Without this, enterShop would run on a base fixture that had failed to set itself up.
        if (HasFatalFailure())
            return;
        scene_ = enterShop();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // scene_ without a check of their own.
        ASSERT_NE(scene_, nullptr);
    }

    // Borrowed from enterShop; this class doesn't release it.
    CShopScene* scene_ = nullptr;
};

// ---- Fever window ----

TEST_F(ShopWindowsTest, TheFeverCostFollowsThePointsAndTheButtonTheEggs)
{
    struct Case
    {
        std::uint32_t points;
        std::uint32_t cost;
    };
    // The values sit on the edges of the steps: 400 points still cost 5 and 401 cost 4, 1199 cost
    // 3 and 1200 cost 2, 1599 cost 2 and 1600 cost 1. From there the cost stays at 1, even with
    // 2500 points.
    const Case cases[] = {{0, 6}, {400, 5}, {401, 4}, {1199, 3}, {1200, 2}, {1599, 2}, {1600, 1}, {2500, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        shop()->setFeverPoint(1, c.points);
        // Exactly enough eggs, then one too few. The lowest cost is 1, so the subtraction goes no
        // lower than 0 and can't wrap.
        for (const std::uint32_t eggs : {c.cost, c.cost - 1})
        {
            user()->setEgg(eggs);
            CFeverWindow* window = CFeverWindow::create();
            ASSERT_NE(window, nullptr);
            // The eggs and the points are in the save by now; a window set up earlier would show
            // the old ones.
            window->setup(1, false);
            CFeverWindowLayer* layer = window->getLayer();
            EXPECT_EQ(layer->getCostLabel()->getString(), "-" + std::to_string(c.cost));
            EXPECT_EQ(layer->getFeverButton()->isEnabled(), eggs == c.cost) << eggs << " eggs";
            // Read on the cream panel: the white font drawn brown, or a dark red for too few eggs
            // (the red font's own pink reads 2:1 there).
            const e2d::Color3B ink = eggs == c.cost ? kTextBrown : kPanelTextRed;
            EXPECT_EQ(layer->getCostLabel()->getColor(), ink);
        }
    }
}

// With 1200 points the fever costs 2, so 5 eggs become 3. The test follows that cost into the
// save, the scene and the tracked event.
TEST_F(ShopWindowsTest, ConfirmingSpendsTheEggsAndStartsTheFever)
{
    shop()->setFeverPoint(1, 1200);
    user()->setEgg(5);
    // Empties the record, so that the last event read below was sent by this purchase.
    clearTrackedEvents();
    scene_->onFeverButtonPushed();
    CFeverWindow* window = openWindow<CFeverWindow>(scene_);
    ASSERT_NE(window, nullptr);
    frames(10);
    ASSERT_TRUE(window->getLayer()->isInputEnabled());
    // The button itself only asks, by way of a message. confirm() is then called directly in place
    // of the player's yes, and that is the step that spends.
    window->onFeverButtonPushed();
    ASSERT_FALSE(messages_.empty());
    window->confirm();
    EXPECT_EQ(user()->getEgg(), 3u);
    EXPECT_TRUE(shop()->isFever(1)) << "the scene's callback starts the fever at once";
    EXPECT_EQ(shop()->getFeverPoint(1), 0u);
    EXPECT_FLOAT_EQ(scene_->getVisitorTimer().duration, 0.4f);
    ASSERT_FALSE(getTrackedEvents().empty());
    // The event carries the eggs spent, not those left.
    EXPECT_EQ(getTrackedEvents().back().value, 2);
    // The fever has started already, but the window still needs its closing frames before it
    // leaves the scene.
    frames(20);
    EXPECT_EQ(openWindow<CFeverWindow>(scene_), nullptr);
}

// Covers a fever that begins while its window is still open: confirming must then neither take
// eggs nor call back.
TEST_F(ShopWindowsTest, ConfirmingOnceTheFeverRunsSpendsNothing)
{
    // More than the highest cost of 6, so the eggs can't be the reason for the refusal.
    user()->setEgg(9);
    CFeverWindow* window = CFeverWindow::create();
    ASSERT_NE(window, nullptr);
    window->setup(1, true);
    bool called = false;
    window->setCallback([&called] { called = true; });
    // Set after the window's setup, so confirm() has to look at the save again and can't go by
    // what it knew when it was opened.
    shop()->setFever(1, true);
    window->confirm();
    EXPECT_EQ(user()->getEgg(), 9u);
    EXPECT_FALSE(called);
    // The button does nothing while the shop is in fever.
    scene_->onFeverButtonPushed();
    EXPECT_EQ(openWindow<CFeverWindow>(scene_), nullptr);
}

// ---- Dish open window ----

TEST_F(ShopWindowsTest, TheOpenButtonNeedsTheWholeCost)
{
    for (const std::uint32_t cp : {300u, 299u})
    {
        SCOPED_TRACE(cp);
        // Empties the account whatever it holds. This counts on subCP stopping at 0; the label
        // check below would show a wrapped or leftover amount.
        shop()->subCP(1, 9999);
        shop()->addCP(1, cp);
        CDishOpenWindow* window = CDishOpenWindow::create();
        ASSERT_NE(window, nullptr);
        window->setup(scene_->getChef(), 3);
        CDishOpenWindowLayer* layer = window->getLayer();
        EXPECT_EQ(layer->getCurrentCpLabel()->getString(), std::to_string(cp) + "CP");
        EXPECT_EQ(layer->getCostLabel()->getString(), "-300CP");
        // The price itself is enough: 300 CP enable the button and 299 don't.
        EXPECT_EQ(layer->getOpenButton()->isEnabled(), cp == 300);
    }
}

// Opens slot 3 by pushing its locked plate and pays the full price. The plates are read at the
// end, since they should have changed without the test updating them.
TEST_F(ShopWindowsTest, OpeningUnlocksTheSlotAndCloses)
{
    shop()->addCP(1, 300);
    scene_->getLayer()->pushDish(3);
    CDishOpenWindow* window = openWindow<CDishOpenWindow>(scene_);
    ASSERT_NE(window, nullptr);
    frames(10);
    window->open();
    EXPECT_TRUE(shop()->getFoodSet(1, 3).opened);
    // The price was all the shop had, so exactly 300 must have been taken.
    EXPECT_EQ(shop()->getCP(1), 0u);
    frames(20);
    EXPECT_EQ(openWindow<CDishOpenWindow>(scene_), nullptr);
    // Slot 3 now offers to sell, and the offer to open has moved on to slot 4.
    EXPECT_EQ(scene_->getLayer()->getDish(3).getPlateLabel()->getString(), "出售");
    EXPECT_EQ(scene_->getLayer()->getDish(4).getPlateLabel()->getString(), "开放");
}

// The unlock window's edge ran through the third plate's count ("11" showed as "1]"): the table's
// counts and their tags step aside under a window over the shop, and a change of a slot under it
// (a sale, the dish taken off) shows when the last window goes.
TEST_F(ShopWindowsTest, TheTablesCountsWaitUnderWindowsAndShowWhatTheSlotsHoldAfter)
{
    const CFoodData food = stockedFood(1, 0, 11);
    // Slot 1 is left empty between two filled ones, so that hidden counts can be told apart from a
    // slot that has nothing to count.
    for (unsigned slot : {0u, 2u})
        scene_->placeFood(slot, food, 0.0f);
    CShopLayer* layer = scene_->getLayer();
    // The layer draws a slot anew when told to, so the placed food has to be passed on to it.
    for (unsigned slot = 0; slot < 3; ++slot)
        layer->updateDish(slot);
    frames(2);
    // Writes the table as two letters a slot, C for a visible count and T for its tag, with a dash
    // for a hidden one. "CT--CT" reads as slots 0 and 2 shown and slot 1 bare.
    const auto counts = [layer] {
        std::string shown;
        for (unsigned slot = 0; slot < 3; ++slot)
        {
            const CDish& dish = layer->getDish(slot);
            shown += dish.getCountLabel()->isVisible() ? "C" : "-";
            shown += dish.getCountTag()->isVisible() ? "T" : "-";
        }
        return shown;
    };
    ASSERT_EQ(counts(), "CT--CT") << "slot 1 is open and empty";

    shop()->addCP(1, 300);
    layer->pushDish(3);
    CDishOpenWindow* unlock = openWindow<CDishOpenWindow>(scene_);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(counts(), "------");
    scene_->onFeverButtonPushed();
    CFeverWindow* fever = openWindow<CFeverWindow>(scene_);
    ASSERT_NE(fever, nullptr);
    // Under the two windows slot 0 sells on and slot 2's dish is taken off.
    layer->updateDish(0);
    scene_->removeFood(2);
    layer->updateDish(2);
    frames(2);
    EXPECT_EQ(counts(), "------");
    // Taken off directly, without closing, so that each window's leaving can be checked by itself
    // and with no frames between.
    unlock->removeFromParent();
    EXPECT_EQ(counts(), "------") << "the fever window still stands over the table";
    fever->removeFromParent();
    // Slot 0 comes back. Slot 2 was emptied in the meantime, so its count must not return from the
    // state it had before the windows.
    EXPECT_EQ(counts(), "CT----");

    // An event's talk stands over the table inside the event's own screen: the counts wait under it
    // too, while the rest of the shop shows on (the adviser speaks of it).
    const bool feverShown = layer->getFeverButton()->isVisible();
    // A plain node in place of the event's screen. The talk hangs below it and isn't a direct
    // child of the scene, so looking through the scene's own children wouldn't find it.
    e2d::Node* eventScreen = e2d::Node::create();
    scene_->addChild(eventScreen);
    CTalkWindow* talk = CTalkWindow::create(true);
    ASSERT_NE(talk, nullptr);
    eventScreen->addChild(talk);
    EXPECT_EQ(counts(), "------");
    EXPECT_EQ(layer->getFeverButton()->isVisible(), feverShown);
    // The talk goes with its parent, and the counts must notice that too, although the window
    // wasn't removed by itself.
    eventScreen->removeFromParent();
    EXPECT_EQ(counts(), "CT----");
}

// ---- Shop mission window ----

TEST_F(ShopWindowsTest, TargetsShowTheirProgressAndTheRewardNeedsEverySetOne)
{
    const std::uint32_t dish = ordinaryFoods(1).at(0).id;
    // A shop's first targets come with its chef's third dish: before it, an entry without a target
    // says when they come; after it, its count line is hidden.
    const char* const kWhen = "开发第3道料理后出现";
    // One day's two targets and what the window should say of them. A set holds the dish id, the
    // number wanted and the number reached, so {dish, 5, 4} reads "4/5"; a dish id of 0 means no
    // target.
    struct Case
    {
        const char* name;
        std::size_t dishes; // developed by the chef; the rows go in rising order
        CSavedataShop::Unit::MissionSet first;
        CSavedataShop::Unit::MissionSet second;
        const char* firstText;
        bool enabled;
        const char* unsetSays; // an entry without a target's count line; null: hidden
    };
    // The button needs each target that is set to be reached and at least one to be set: an unset
    // second entry doesn't stand in the way, an unreached one does, and two unset ones earn
    // nothing. Going past the number, as with 6 of 5, still counts as reached.
    const Case cases[] = {
        {"two dishes, no target yet", 2, {0, 0, 0}, {0, 0, 0}, kWhen, false, kWhen},
        {"two dishes, one reached, one unset", 2, {dish, 5, 5}, {0, 0, 0}, "CLEAR!", true, kWhen},
        {"one reached, one unset", 3, {dish, 5, 5}, {0, 0, 0}, "CLEAR!", true, nullptr},
        {"one under", 3, {dish, 5, 4}, {0, 0, 0}, "4/5", false, nullptr},
        {"one reached, one under", 3, {dish, 5, 6}, {dish, 3, 1}, "CLEAR!", false, nullptr},
        {"no target today", 3, {0, 0, 0}, {0, 0, 0}, "-", false, nullptr},
    };
    shop()->setMissionBonus(1, 3);
    // Carried over from case to case, because dishes can be added here but not taken back. The
    // loop below develops just those still missing: two for the first row, none for the second,
    // one for the third.
    std::size_t developed = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (; developed < c.dishes; ++developed)
            obtain(ordinaryFoods(1).at(developed).id);
        // Guards the setup: the text of an unset entry depends on this number, so a wrong count
        // would make the later failures misleading.
        ASSERT_EQ(CSavedataUtility::getInstance()->getDevelopedFoodCount(1), c.dishes);
        // Runs the same targets before and after the reward is taken; afterwards the button stays
        // off even where they are reached.
        for (const bool taken : {false, true})
        {
            shop()->setMissionSet(1, 0, c.first);
            shop()->setMissionSet(1, 1, c.second);
            shop()->setMissionCleared(1, taken);
            CShopMissionWindow* window = CShopMissionWindow::create();
            ASSERT_NE(window, nullptr);
            window->setup(1);
            CShopMissionWindowLayer* layer = window->getLayer();
            // The rows are found by tag, 1 and 2 for the two entries. Within a row, tag 1 is the
            // dish picture, 2 the name and 3 the count line.
            auto* progress = dynamic_cast<e2d::Label*>(layer->getMissionNode()->getChildByTag(1)->getChildByTag(3));
            ASSERT_NE(progress, nullptr);
            EXPECT_EQ(progress->getString(), c.firstText);
            // An entry without a target says "没有目标" with no dish picture.
            for (int entry = 1; entry <= 2; ++entry)
            {
                e2d::Node* row = layer->getMissionNode()->getChildByTag(entry);
                const bool set = (entry == 1 ? c.first : c.second).foodId != 0;
                auto* count = dynamic_cast<e2d::Label*>(row->getChildByTag(3));
                EXPECT_EQ(row->getChildByTag(1)->isVisible(), set) << entry;
                if (set)
                {
                    EXPECT_TRUE(count->isVisible()) << entry;
                    continue;
                }
                EXPECT_EQ(dynamic_cast<e2d::Label*>(row->getChildByTag(2))->getString(), "没有目标");
                EXPECT_EQ(count->isVisible(), c.unsetSays != nullptr) << entry;
                if (c.unsetSays != nullptr)
                {
                    EXPECT_EQ(count->getString(), c.unsetSays) << entry;
                }
            }
            EXPECT_EQ(layer->getGetButton()->isEnabled(), c.enabled && !taken);
            EXPECT_EQ(layer->getGetLabel()->getString(), taken ? "明天见" : "报酬GET");
            // The bonus follows the first entry alone: it shows when that one has a target,
            // reached or not, until the reward is taken.
            EXPECT_EQ(layer->getBonusLabel()->isVisible(), !taken && c.first.foodId != 0);
            if (layer->getBonusLabel()->isVisible())
            {
                EXPECT_EQ(layer->getBonusLabel()->getString(), "+3");
            }
        }
    }
}

// A day without targets mustn't shut the player out: the shop's button opens the window, and it is
// the reward button inside that stays off.
TEST_F(ShopWindowsTest, WithNoTargetTodayTheButtonStillOpensTheWindowThatSaysSo)
{
    shop()->setMissionSet(1, 0, {0, 0, 0});
    shop()->setMissionSet(1, 1, {0, 0, 0});
    user()->setEgg(1);
    // Sets the layer up again, because it was set up for the targets found on entering and not for
    // the emptied ones.
    scene_->getLayer()->setup(scene_->getChef());
    EXPECT_TRUE(scene_->getLayer()->getMissionButton()->isEnabled());
    scene_->onMissionButtonPushed();
    CShopMissionWindow* window = openWindow<CShopMissionWindow>(scene_);
    ASSERT_NE(window, nullptr);
    frames(10);
    EXPECT_FALSE(window->getLayer()->getGetButton()->isEnabled());
    // Called past the disabled button, so getReward itself has to refuse.
    window->getReward();
    EXPECT_EQ(user()->getEgg(), 1u) << "no reward for a day without targets";
    // An empty day must not be marked as cleared either, as that would make the window say the
    // reward had been taken.
    EXPECT_FALSE(shop()->isMissionCleared(1));
}

// A mark has a wished state and a shown one. The window changes just the shown one, so on its
// closing the talk mark returns while the mission mark, ended by the tap, stays away.
TEST_F(ShopWindowsTest, TheBarsNewMarksHideUnderAWindowAndKeepTheirOwnStateAfter)
{
    CShopLayer* layer = scene_->getLayer();
    layer->getTalkNew()->setVisible(true);
    layer->getMissionNew()->setVisible(true);
    // The bar's button, as the player taps it: its mark is done with.
    layer->onMissionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    CShopMissionWindow* window = openWindow<CShopMissionWindow>(scene_);
    ASSERT_NE(window, nullptr);
    for (e2d::Node* mark : {layer->getTalkNew(), layer->getMissionNew()})
        EXPECT_FALSE(mark->isVisible()) << "a mark would peek out under the window's edge";
    // Both marks are hidden at this point, but for different reasons: one is merely covered, the
    // other is done with. The wish tells them apart.
    EXPECT_TRUE(layer->getTalkNew()->isWishedVisible());
    EXPECT_FALSE(layer->getMissionNew()->isWishedVisible());
    frames(10); // it closes only once open
    window->close();
    frames(20);
    EXPECT_TRUE(layer->getTalkNew()->isVisible());
    EXPECT_FALSE(layer->getMissionNew()->isVisible());
}

// Opens the window from the scene, as the fixture's check needs it standing there for a message to
// cover.
TEST_F(ShopWindowsTest, TheTargetsWaitOutOfSightUnderAMessageAboveThem)
{
    scene_->onMissionButtonPushed();
    CShopMissionWindow* window = openWindow<CShopMissionWindow>(scene_);
    ASSERT_NE(window, nullptr);
    frames(10);
    // A tutorial's message is shorter: the targets' title and close button would peek out above it.
    expectHiddenUnderAMessage(window->getLayer()->getWindowLayer());
}

// Takes the reward for one reached target, 2 of 2, then opens the window again to see that the
// save and not the old window remembers it.
TEST_F(ShopWindowsTest, TakingTheRewardPaysOnceAndReopeningSaysTomorrow)
{
    const std::uint32_t dish = ordinaryFoods(1).at(0).id;
    shop()->setMissionSet(1, 0, {dish, 2, 2});
    shop()->setMissionBonus(1, 3);
    user()->setEgg(1);
    scene_->onMissionButtonPushed();
    CShopMissionWindow* window = openWindow<CShopMissionWindow>(scene_);
    ASSERT_NE(window, nullptr);
    frames(10);
    // Read just before the reward, so that the comparison doesn't depend on how many eggs a target
    // pays.
    const std::uint32_t before = user()->getEgg();
    window->getReward();
    window->getReward();
    EXPECT_GT(user()->getEgg(), before);
    const std::uint32_t after = user()->getEgg();
    EXPECT_TRUE(shop()->isMissionCleared(1));
    frames(20);
    EXPECT_EQ(openWindow<CShopMissionWindow>(scene_), nullptr);
    // The closing frames must not pay a second time.
    EXPECT_EQ(user()->getEgg(), after);

    scene_->onMissionButtonPushed();
    window = openWindow<CShopMissionWindow>(scene_);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLayer()->getGetLabel()->getString(), "明天见");
    EXPECT_FALSE(window->getLayer()->getGetButton()->isEnabled());
    // The window is a new one, so its label, button and bonus icon can know of the taken reward
    // just from the save.
    EXPECT_FALSE(window->getLayer()->getBonusIcon()->isVisible());
}

} // namespace
