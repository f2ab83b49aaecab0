/*
 * Checks the shop scene where dishes are sold: the order of the automatic set, the visitors'
 * countdown and payment, the fever, the slots, the chef's lines and the arrows between shops. The
 * sorting rule is tested as a pure function without a scene. The other tests prepare the save
 * data, enter the shop and then either call the scene's update with a whole visitor interval or
 * run frames of a sixtieth of a second. Scene calls change the save data and the layer shows it,
 * so many tests compare both sides. Stock, plates and rank have to be set before the step that
 * reads them.
 */
#include "scenes/shop/CShopScene.h"

#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "cockpit/CCockpit.h"
#include "cockpit/food/CCookMenu.h"
#include "cockpit/food/CFoodButton.h"
#include "common/window/CInstantMessageWindow.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scenes/shop/CDishOpenWindow.h"
#include "scenes/shop/CDishWindow.h"
#include "scenes/shop/CFeverGauge.h"
#include "scenes/shop/CFeverWindow.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/shop/CShopMessageWindow.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Candidate = CShopScene::AutoSetCandidate;

// Reduces candidates to their IDs and keeps their order, so a failed comparison prints readable
// lists.
std::vector<std::uint32_t> idsOf(const std::vector<Candidate>& candidates)
{
    std::vector<std::uint32_t> ids;
    for (const Candidate& c : candidates)
        ids.push_back(c.foodId);
    return ids;
}

// ---- The auto set's order, a pure function ----

TEST(ShopAutoSet, OrdersByStateWithinThreeTimesThePriceThenCountPriceAndId)
{
    // Each candidate reads as ID, price, cookable count and sale state.
    struct Case
    {
        const char* name;
        std::vector<Candidate> in;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        // 400 > 3 × 100: the new dish's state does not count, the larger count decides.
        {"prices 100 and 400", {{1, 100, 2, 1}, {2, 400, 5, 2}}, {2, 1}},
        {"new beats a larger count within x3", {{1, 100, 9, 2}, {2, 300, 1, 1}}, {2, 1}},
        {"revival beats regular, new beats revival", {{1, 100, 9, 2}, {2, 100, 1, 3}, {3, 100, 1, 1}}, {3, 2, 1}},
        {"then the higher price", {{1, 100, 3, 2}, {2, 200, 3, 2}}, {2, 1}},
        {"ties by ID", {{9, 100, 3, 2}, {4, 100, 3, 2}, {6, 100, 3, 2}}, {4, 6, 9}},
    };
    // Sorting works in place and the table is constant, so each case sorts a copy. In the second
    // case 300 is exactly 3 × 100, which still counts as within the factor: the new dish leads
    // although its count is 1 against 9.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Candidate> sorted = c.in;
        CShopScene::sortAutoSetCandidates(sorted);
        EXPECT_EQ(idsOf(sorted), c.expected);
    }
}

// Beyond a factor of three the pairwise rule can run in a circle. Take A at price 100, count 1,
// new; B at 250, revival; C at 700, count 3, regular. A goes before B and B before C by state, but
// C goes before A by count. A standard sort must not be given such a comparison, so for those
// tables the test asks just that no candidate is lost or doubled.
TEST(ShopAutoSet, RandomTablesStayWholeAndSortedWhereTheOrderIsConsistent)
{
    // The fixed seed gives the same tables on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round)
    {
        // Every other round keeps every price within a factor of three, where the order is total.
        const bool consistent = round % 2 == 0;
        // Sizes run from 0 to 11, so empty and single-entry tables come up as well.
        std::vector<Candidate> candidates(random() % 12);
        for (std::size_t i = 0; i < candidates.size(); ++i)
        {
            // The consistent rounds draw prices from 100 to 300. The dearest is then at most three
            // times the cheapest, and the state counts between any two dishes. The others draw
            // from 1 to 2000.
            const auto price = static_cast<std::uint32_t>(consistent ? 100 + random() % 201 : 1 + random() % 2000);
            const auto cookable = static_cast<std::uint32_t>(random() % 4);
            const auto state = static_cast<std::uint32_t>(random() % 4);
            candidates[i] = {static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(price), cookable, state};
        }
        std::vector<Candidate> sorted = candidates;
        CShopScene::sortAutoSetCandidates(sorted);
        std::vector<std::uint32_t> ids = idsOf(sorted);
        // The candidates were numbered from 1 to n, so the sorted IDs must equal that run exactly.
        // A missing or repeated entry shows up as a difference.
        std::sort(ids.begin(), ids.end());
        std::vector<std::uint32_t> all(candidates.size());
        std::iota(all.begin(), all.end(), 1u);
        ASSERT_EQ(ids, all) << "round " << round;
        if (consistent)
        {
            // In a total order it is enough to compare neighbours. Starting at 1 also leaves empty
            // and single-entry tables alone.
            for (std::size_t i = 1; i < sorted.size(); ++i)
                EXPECT_FALSE(CShopScene::autoSetBefore(sorted[i], sorted[i - 1])) << "round " << round;
        }
    }
}

// ---- The selling loop ----

TEST_F(ShopSceneTest, NoVisitorComesBeforeTheOpeningTutorialEnds)
{
    // With this tutorial still open the scene must not start selling, although a dish is on the
    // plate.
    user()->setTutorialShown(23, false);
    const CFoodData food = stockedFood(1, 0, 10);
    place(1, 0, food.id, 1);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isSelling());
    EXPECT_FALSE(scene->getLayer()->getCharacterImage()->isVisible());
    // One second passes. The dish's countdown stands at 1, so the next visitor would buy; money
    // still at 0 and the countdown still at 1 show that none came.
    frames(60);
    EXPECT_FALSE(scene->isSelling());
    EXPECT_EQ(user()->getMoney(), 0u);
    EXPECT_EQ(shop()->getFoodSet(1, 0).visitCount, 1u);
}

TEST_F(ShopSceneTest, ACountdownAboveOneSellsWhenItRunsOutAndIsPaidAtOnce)
{
    const CFoodData food = stockedFood(1, 0, 10);
    // The last argument is the visitor countdown. Three means that two visitors pass by, taking it
    // to 2 and then 1, and the third buys.
    place(1, 0, food.id, 3);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->isSelling());
    const float interval = rules()->getVisitorInterval().first;
    EXPECT_FLOAT_EQ(scene->getVisitorTimer().duration, interval);
    // One update of a full interval brings one visitor, without running frames.
    scene->update(interval);
    EXPECT_EQ(shop()->getFoodSet(1, 0).visitCount, 2u);
    scene->update(interval);
    EXPECT_EQ(user()->getMoney(), 0u);
    // Forgets the checks made by the first two visitors, so that the list ends with those of the
    // sale.
    checks_.clear();
    scene->update(interval);
    EXPECT_EQ(user()->getMoney(), food.price);
    EXPECT_EQ(shop()->getFoodSet(1, 0).uncollected, 0u);
    EXPECT_EQ(shop()->getCP(1), 1u);
    // The money's checks, in this order, after the visitor's own.
    ASSERT_GE(checks_.size(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(checks_.end() - 3, checks_.end()), (std::vector<std::uint32_t>{16, 17, 15}));
    EXPECT_EQ(shop()->getFeverPoint(1), 5u);
}

TEST_F(ShopSceneTest, FeverStartsAtExactly2000PointsAndEndsWithThe30thFeverSale)
{
    const CFoodData food = stockedFood(1, 0, 60);
    // The countdown of 9 would let most visitors pass in normal selling; in the fever it has to be
    // ignored. The stock of 60 outlasts the 30 sales.
    place(1, 0, food.id, 9);
    shop()->setFeverPoint(1, 2000);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(shop()->isFever(1));
    EXPECT_FLOAT_EQ(scene->getVisitorTimer().duration, 0.4f);
    CFeverGauge& gauge = scene->getLayer()->getFeverGauge();
    EXPECT_TRUE(gauge.getFeverMark()->isVisible());
    EXPECT_FALSE(gauge.getButton()->isEnabled());
    // Runs 29 sales, one short of the end, to catch a fever that stops too early.
    for (int sale = 1; sale < 30; ++sale)
        scene->update(0.4f);
    EXPECT_TRUE(shop()->isFever(1));
    EXPECT_EQ(user()->getMoney(), 29 * food.price) << "every fever visitor buys, whatever the countdown";
    // During the fever the bar shows the sales that are left: (30 - 29) / 30 = 1/30.
    EXPECT_NEAR(gauge.getBar()->getScaleX(), 1.0f / 30.0f, 1e-5f);
    // The 30th sale ends the fever, restores the normal interval and empties the gauge.
    scene->update(0.4f);
    EXPECT_FALSE(shop()->isFever(1));
    EXPECT_FLOAT_EQ(scene->getVisitorTimer().duration, rules()->getVisitorInterval().first);
    EXPECT_FALSE(gauge.getFeverMark()->isVisible());
    EXPECT_EQ(gauge.getPercentLabel()->getString(), "0%");
}

TEST_F(ShopSceneTest, CollectingPaysEachSlotAndADishPricedZeroClearsSilently)
{
    const CFoodData food = stockedFood(1, 0, 10);
    const CFoodData rainbow = CDatabase::getFoodDatabase()->getRainbowFoodData(1);
    // The test depends on this dish being free; were it priced, the silence expected below would
    // prove nothing.
    ASSERT_EQ(rainbow.price, 0u);
    place(1, 0, food.id);
    place(1, 1, rainbow.id);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    // The unpaid sales are written after the scene was entered and the checks are cleared, so what
    // follows comes from the collecting call. Slot 1 must be cleared although there is nothing to
    // pay.
    CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(1, 1);
    set.uncollected = 3;
    shop()->setFoodSet(1, 1, set);
    checks_.clear();
    scene->collectSales();
    EXPECT_EQ(shop()->getFoodSet(1, 1).uncollected, 0u);
    EXPECT_EQ(user()->getMoney(), 0u);
    EXPECT_TRUE(checks_.empty());

    // Read anew for slot 0, because the copy above belongs to slot 1 and would put the free dish
    // on this plate.
    set = shop()->getFoodSet(1, 0);
    set.uncollected = 2;
    shop()->setFoodSet(1, 0, set);
    scene->onEnterForeground();
    EXPECT_EQ(user()->getMoney(), 2 * food.price) << "coming back to the foreground collects";
    EXPECT_EQ(shop()->getFoodSet(1, 0).uncollected, 0u);
}

// ---- Slots ----

TEST_F(ShopSceneTest, ASlotTapOpensTheMenuSelectsOrOffersTheUnlock)
{
    const CFoodData food = stockedFood(1, 0, 10);
    place(1, 0, food.id);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CShopLayer* layer = scene->getLayer();

    // The first tap on a filled slot selects it and opens the panel; the menu must stay closed
    // until the second tap.
    layer->pushDish(0);
    EXPECT_EQ(layer->getSelectedSlot(), 0) << "an open slot with a dish is selected";
    EXPECT_TRUE(layer->getDishWindow().getRoot()->isVisible());
    EXPECT_EQ(layer->getDishWindow().getNameLabel()->getString(), food.name);
    EXPECT_EQ(openWindow<CCookMenu>(scene), nullptr);

    layer->pushDish(0);
    CCookMenu* menu = openWindow<CCookMenu>(scene);
    ASSERT_NE(menu, nullptr) << "the selected dish again opens the cook menu";
    EXPECT_EQ(menu->getKind(), CCookMenu::Kind::Sell);
    // Selling pauses while the menu is open.
    EXPECT_FALSE(scene->isSelling());
    // Taken away by hand, so that the next lookup finds a menu opened by the next tap and not this
    // one.
    menu->removeFromParent();

    layer->pushDish(1);
    EXPECT_EQ(layer->getSelectedSlot(), -1) << "an empty open slot opens the menu and closes the panel";
    EXPECT_NE(openWindow<CCookMenu>(scene), nullptr);
    openWindow<CCookMenu>(scene)->removeFromParent();

    // The fixture leaves slots 0 to 2 open, so slot 3 is the next to unlock and slot 4 must wait
    // for it.
    layer->pushDish(4);
    EXPECT_EQ(openWindow<CDishOpenWindow>(scene), nullptr) << "a locked slot past the next does nothing";
    layer->pushDish(3);
    EXPECT_NE(openWindow<CDishOpenWindow>(scene), nullptr) << "the next locked slot offers the unlock";
}

TEST_F(ShopSceneTest, SlotsShowTheirStateAndANewDishSparklesAgain)
{
    const CFoodData food = stockedFood(1, 0, 4);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CShopLayer* layer = scene->getLayer();
    // Three looks of an empty shop: an open slot carries the selling plate, the next locked one
    // the unlocking plate, and the slot after that no plate.
    EXPECT_EQ(layer->getDish(1).getPlateLabel()->getString(), "出售");
    EXPECT_TRUE(layer->getDish(1).getPlate()->isVisible());
    EXPECT_EQ(layer->getDish(3).getPlateLabel()->getString(), "开放");
    EXPECT_FALSE(layer->getDish(4).getPlate()->isVisible());

    // Placing a dish changes the save data, and the slot is then told to redraw itself from it.
    scene->placeFood(0, food, 0.0f);
    layer->updateDish(0);
    CDish& dish = layer->getDish(0);
    // Gives the dish time to drop in before its visibility is checked.
    frames(10);
    EXPECT_TRUE(dish.getDishSprite()->isVisible());
    EXPECT_EQ(dish.getCountLabel()->getString(), "4");
    ASSERT_NE(dish.getCountTag(), nullptr) << "the count reads on its dark tag, not on the plate's rim";
    EXPECT_TRUE(dish.getCountTag()->isVisible());
    // A bounding box is given in the parent's space, so this comparison holds as long as tag and
    // label are children of the same node.
    EXPECT_TRUE(dish.getCountTag()->getBoundingBox().containsPoint(dish.getCountLabel()->getPosition()));
    EXPECT_FALSE(layer->getDish(1).getCountTag()->isVisible()) << "an empty slot has no count";
    EXPECT_NE(dish.getRoot()->getChildByTag(CDish::kStateEffectTag), nullptr) << "a new dish sparkles";
    // Removing must take the sparkle away by itself, without a further redraw. Otherwise a
    // leftover effect could pass for the new one checked below.
    scene->onRemoveButtonPushed(0);
    EXPECT_EQ(dish.getRoot()->getChildByTag(CDish::kStateEffectTag), nullptr);
    scene->placeFood(0, food, 0.0f);
    layer->updateDish(0);
    EXPECT_NE(dish.getRoot()->getChildByTag(CDish::kStateEffectTag), nullptr) << "and again once placed anew";
}

TEST_F(ShopSceneTest, ADishPutOnSaleByHandOrByTheChefLosesItsNewMark)
{
    user()->setRank(3);
    // Three different dishes, the third without stock. Rank 3 is set first for the automatic set
    // used below.
    const CFoodData byHand = stockedFood(1, 0, 4);
    const CFoodData byChef = stockedFood(1, 1, 4);
    const CFoodData notPlaced = stockedFood(1, 2, 0);
    // All three start as new, so a mark that is gone afterwards was cleared by being put on sale.
    for (const CFoodData& food : {byHand, byChef, notPlaced})
        foods()->setNew(food.id, true);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);

    scene->placeFood(0, byHand, 0.0f);
    EXPECT_FALSE(foods()->isNew(byHand.id));
    EXPECT_TRUE(foods()->isNew(byChef.id));
    scene->onAutoSetButtonPushed();
    EXPECT_FALSE(foods()->isNew(byChef.id));
    EXPECT_TRUE(foods()->isNew(notPlaced.id)) << "nothing to cook: the chef leaves it off the plates";

    // The menu of a plate shows NEW only on the dish not on sale.
    scene->onFoodChangeButtonPushed(2);
    // The menu lists dishes on sale and not on sale alike, so the loop checks both that one mark
    // is shown and that the others are hidden.
    CCookMenu* menu = openWindow<CCookMenu>(scene);
    ASSERT_NE(menu, nullptr);
    frames(20);
    for (CFoodButton* button : menu->getLayer()->getFoodButtons())
        EXPECT_EQ(button->getNode()->getNewNode()->isVisible(), button->getFoodData().id == notPlaced.id)
            << button->getFoodData().id;
}

TEST_F(ShopSceneTest, TheBarsButtonsFitTheFrameAndFiveAreCentred)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CShopLayer* layer = scene->getLayer();
    // The order matters: going from 3 to 2 sets up the same layer with fewer buttons, so the sixth
    // has to be hidden again and the row centred anew.
    for (const std::uint32_t rank : {1u, 3u, 2u})
    {
        SCOPED_TRACE(rank);
        user()->setRank(rank);
        layer->setup(scene->getChef());
        e2d::Node* bar = layer->getBackButton()->getParent();
        // Starts from the opposite edges of the 640-point frame, so the first button counted
        // replaces both values.
        float left = 640.0f;
        float right = 0.0f;
        int shown = 0;
        for (e2d::Node* button : bar->getChildren())
        {
            // The bar may hold other nodes, and hidden buttons must not widen the row.
            if (dynamic_cast<e2d::extension::ControlButton*>(button) == nullptr || !button->isVisible())
                continue;
            // The box is in the bar's space and its origin is moved to world space. The width is
            // added unchanged, which is right as long as the bar itself is not scaled.
            const e2d::Rect box = button->getBoundingBox();
            const e2d::Vec2 origin = bar->convertToWorldSpace(box.origin);
            left = std::min(left, origin.x);
            right = std::max(right, origin.x + box.size.width);
            ++shown;
        }
        EXPECT_EQ(shown, rank > 2 ? 6 : 5);
        EXPECT_GE(left, 15.0f) << "inside the frame";
        EXPECT_LE(right, 625.0f);
        // The free space on the left must equal that on the right, to within a point.
        EXPECT_NEAR(left, 640.0f - right, 1.0f) << "the row is centred";
    }
}

TEST_F(ShopSceneTest, UnlockingTakesTheSlotsChefPoints)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    // The prices of slots 3, 4 and 5, found at index slot - 3.
    const std::uint32_t costs[] = {300, 450, 600};
    for (unsigned slot = 3; slot < 6; ++slot)
    {
        SCOPED_TRACE(slot);
        // The 7 extra points make the price visible: 307 - 300 leaves 7, while clearing the
        // balance or charging a wrong price would not.
        shop()->addCP(1, costs[slot - 3] + 7);
        scene->unlockSlot(slot);
        EXPECT_TRUE(shop()->getFoodSet(1, slot).opened);
        EXPECT_EQ(shop()->getCP(1), 7u);
        // Takes the rest away, so that the next slot again starts from zero.
        shop()->subCP(1, 7);
        EXPECT_EQ(scene->getLayer()->getDish(slot).getPlateLabel()->getString(), "出售");
    }
}

TEST_F(ShopSceneTest, ThePanelButtonsActOnlyWhileASlotIsSelected)
{
    const CFoodData food = stockedFood(1, 0, 4);
    place(1, 0, food.id);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CShopLayer* layer = scene->getLayer();
    layer->pushDish(0);
    // The selection ends here at once, while the panel itself is still closing and its buttons can
    // still be reached.
    layer->dismissDishWindow();
    // During the panel's closing animation no slot is selected: nothing is removed.
    layer->onRemoveButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    layer->onChangeButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(shop()->getFoodSet(1, 0).foodId, food.id);
    EXPECT_EQ(openWindow<CCookMenu>(scene), nullptr);

    // The counter-check: with the slot selected again, the same button does remove the dish and
    // ends the selection.
    layer->pushDish(0);
    layer->onRemoveButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(shop()->getFoodSet(1, 0).foodId, 0u);
    EXPECT_EQ(layer->getSelectedSlot(), -1);
}

TEST_F(ShopSceneTest, ChangingADishPaysItsUncollectedSalesFirst)
{
    const CFoodData first = stockedFood(1, 0, 4);
    const CFoodData second = stockedFood(1, 1, 4);
    place(1, 0, first.id);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(1, 0);
    // Two sales are still unpaid when the dish is changed. They must be paid at the old dish's
    // price, with a chef point for each, before the slot takes the new dish and forgets them.
    set.uncollected = 2;
    shop()->setFoodSet(1, 0, set);
    scene->placeFood(0, second, 0.0f);
    EXPECT_EQ(user()->getMoney(), 2 * first.price);
    EXPECT_EQ(shop()->getCP(1), 2u);
    EXPECT_EQ(shop()->getFoodSet(1, 0).foodId, second.id);
    EXPECT_EQ(shop()->getFoodSet(1, 0).uncollected, 0u);
}

// The popups are outlined digits that rise and fade; a sale while the last one is still low lifts
// it, so the two stand one over the other, each whole, not in a pile.
TEST_F(ShopSceneTest, TheChefPointsPopUpOutlinedAndStandOneOverAnother)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    e2d::Node* popups = scene->getLayer()->getPopupNode();
    ASSERT_NE(popups, nullptr);
    // Layout nodes: the coins fly over the table and under the sign and the rest; the popups rise
    // over the whole layer, and so under every window.
    CShopLayer* layer = scene->getLayer();
    // Later children draw over earlier ones when their local order is equal, so the indices below
    // stand for what covers what.
    const e2d::Vector<e2d::Node*>& children = layer->getChildren();
    EXPECT_EQ(layer->getCoinLayer()->getParent(), layer);
    EXPECT_EQ(popups->getParent(), layer);
    EXPECT_EQ(children.getIndex(layer->getCoinLayer()), children.getIndex(layer->getTableNode()) + 1);
    EXPECT_EQ(children.getIndex(popups), static_cast<std::ptrdiff_t>(children.size()) - 1);
    // The node may already have children, so the popups are counted from here and the first one is
    // found at this index.
    const auto before = popups->getChildrenCount();
    CDish& dish = scene->getLayer()->getDish(0);
    dish.showCPEffect(1, popups);
    frames(6); // 0.1 s: the first has risen 3 points
    // Without a node named, the layer's own.
    dish.showCPEffect(2);
    ASSERT_EQ(popups->getChildrenCount(), before + 2);
    auto* first = dynamic_cast<e2d::Label*>(popups->getChildren().at(before));
    auto* second = dynamic_cast<e2d::Label*>(popups->getChildren().back());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getString(), "+1CP");
    EXPECT_EQ(second->getString(), "+2CP");
    EXPECT_EQ(second->getBMFontFilePath(), kOutlinedNumberFont);
    EXPECT_EQ(second->getColor(), e2d::Color3B::WHITE);
    // Both labels have the same parent, so their boxes can be compared directly.
    const e2d::Rect lower = second->getBoundingBox();
    const e2d::Rect upper = first->getBoundingBox();
    // The hundredth allows for rounding. Together with the next check the gap must lie between
    // about 0 and 3.5 points.
    EXPECT_GE(upper.getMinY(), lower.getMaxY() - 0.01f) << "the older popup stands whole above the new one";
    EXPECT_LT(upper.getMinY(), lower.getMaxY() + 3.5f) << "and no higher than it needs";
    EXPECT_NEAR(upper.getMinX(), lower.getMinX(), 0.01f);

    // The first popup is now 63 frames old, about 1.05 s, and has left its parent, so its pointer
    // is not used again. The second, at 57 frames, is still a child and may be read.
    frames(57); // 0.95 s after the second: the first is gone, the second fading
    EXPECT_EQ(popups->getChildrenCount(), before + 1);
    EXPECT_GT(second->getDisplayedOpacity(), 0);
    EXPECT_LT(second->getDisplayedOpacity(), 255);
    frames(6);
    EXPECT_EQ(popups->getChildrenCount(), before);
}

// A slot without its layout node must take each of these calls without a crash; running through to
// the end is the main check.
TEST_F(ShopSceneTest, AMissingSlotRootDrawsNothingAndBreaksNothing)
{
    CDish dish;
    dish.setRootNode(nullptr);
    CSavedataShop::Unit::FoodSet set;
    set.foodId = ordinaryFoods(1).at(0).id;
    set.opened = true;
    dish.setup(set, 1, 0);
    dish.pop();
    dish.place(0.1f);
    dish.showCPEffect(3, e2d::Node::create());
    dish.showCPEffect(3);
    EXPECT_EQ(dish.getRoot(), nullptr);

    // The second half uses a node that exists but has none of the slot's children. Nothing may be
    // added to it in their place.
    e2d::Node* bare = e2d::Node::create();
    dish.setRootNode(bare);
    dish.setup(set, 1, 0);
    dish.startSelectedAnimation();
    EXPECT_EQ(bare->getChildrenCount(), 0u);
}

TEST_F(ShopSceneTest, AMissingGaugePanelOrBalloonIsLoggedAndShowsNothing)
{
    CSavedataShop::Unit::FoodSet set;
    set.foodId = ordinaryFoods(1).at(0).id;
    set.opened = true;
    shop()->setFeverPoint(1, 2000);
    // Once with no node at all, once with a node that has none of the tagged children.
    for (const bool bare : {false, true})
    {
        SCOPED_TRACE(bare ? "a bare node" : "no node");
        e2d::Node* root = bare ? e2d::Node::create() : nullptr;
        // The count of logged problems keeps growing, so each round compares with its own starting
        // value. The three objects must add one line each, however many of their methods are
        // called afterwards.
        const unsigned long problems = e2d::logProblemCount();

        CFeverGauge gauge;
        gauge.setRootNode(root);
        gauge.updateParameters(1);
        EXPECT_EQ(gauge.getBar(), nullptr);
        EXPECT_EQ(gauge.getButton(), nullptr);

        CDishWindow panel;
        panel.setRootNode(root);
        panel.setup(set);
        panel.changeSaleState(2);
        panel.open();
        panel.dismiss();
        EXPECT_EQ(panel.getNameLabel(), nullptr);

        CShopMessageWindow balloon;
        balloon.setRootNode(root);
        balloon.show("nobody hears this");
        EXPECT_EQ(balloon.getLabel(), nullptr);

        EXPECT_EQ(e2d::logProblemCount(), problems + 3) << "one line each";
        if (root != nullptr)
        {
            EXPECT_EQ(root->getChildrenCount(), 0u);
            // Off stage: its pop-in actions would keep it alive through the action manager.
            root->cleanup();
        }
    }
}

TEST_F(ShopSceneTest, ASlotPastTheTableOrAShopWithoutAChefChangesNothing)
{
    const CFoodData food = stockedFood(1, 0, 4);
    place(1, 0, food.id);
    shop()->addCP(1, 900);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    // The slots run from 0 to 5, so 6 is the first index past the table.
    scene->placeFood(6, food, 0.0f);
    scene->removeFood(7);
    // The 900 points would cover the dearest slot price of 600, so an unchanged balance shows that
    // the index was refused, not that the money was short.
    scene->unlockSlot(6);
    scene->onRemoveButtonPushed(9);
    EXPECT_EQ(shop()->getFoodSet(1, 0).foodId, food.id);
    EXPECT_EQ(shop()->getCP(1), 900u);
    EXPECT_FALSE(shop()->getFoodSet(1, 5).opened);

    // No chef belongs to shop 9, which the empty chef record with ID 0 shows. Collecting and the
    // automatic set must then do nothing.
    CShopScene* lost = CShopScene::create();
    ASSERT_NE(lost, nullptr);
    lost->setup(9);
    EXPECT_EQ(lost->getChef().id, 0u);
    lost->collectSales();
    lost->onAutoSetButtonPushed();
    EXPECT_EQ(user()->getMoney(), 0u);
    // Never run, so never removed: its actions go as a removed scene's would.
    lost->cleanup();
}

// ---- Auto set in the scene ----

TEST_F(ShopSceneTest, TheAutoSetFillsTheOpenSlotsInOrderOneAfterAnother)
{
    user()->setRank(3);
    // Opens slots 3 and 4 and keeps 5 closed, so the automatic set has five plates to fill.
    for (std::size_t slot = 3; slot < 6; ++slot)
    {
        CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(1, slot);
        set.opened = slot < 5;
        shop()->setFoodSet(1, slot, set);
    }
    std::vector<Candidate> expected;
    // Seven dishes for five plates: two must be left over. The stock grows from 10 to 28 in steps
    // of 3, and dishes 0, 3 and 6 are new, so both state and count take part in the order.
    for (std::size_t i = 0; i < 7; ++i)
    {
        const CFoodData food = stockedFood(1, i, static_cast<std::uint32_t>(10 + 3 * i));
        foods()->findUnit(food.id)->saleState =
            i % 3 == 0 ? CSavedataFood::Unit::kSaleStateNew : CSavedataFood::Unit::kSaleStateRegular;
        expected.push_back({food.id, food.price, 0, 0});
    }
    // Count and state are read after all seven dishes are stocked, so that the expected list rests
    // on the same save data the scene will see.
    for (Candidate& c : expected)
    {
        c.cookable = CSavedataUtility::getCookableCount(c.foodId);
        c.saleState = foods()->getSaleState(c.foodId);
    }
    // The scene is compared with the pure sorting function, whose rule has tests of its own above.
    // This test is about filling the slots from that order.
    CShopScene::sortAutoSetCandidates(expected);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    scene->onAutoSetButtonPushed();
    // Five open slots (slot 5 is closed): the first five in order.
    for (std::size_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(shop()->getFoodSet(1, slot).foodId, expected[slot].foodId) << slot;
    EXPECT_EQ(shop()->getFoodSet(1, 5).foodId, 0u);
    CShopLayer* layer = scene->getLayer();
    // Four frames are about 0.07 s: the first dish is already there, the last not yet. After 20
    // more, 0.4 s have passed, well beyond its 0.2 s.
    frames(4);
    EXPECT_TRUE(layer->getDish(0).getDishSprite()->isVisible());
    EXPECT_FALSE(layer->getDish(4).getDishSprite()->isVisible()) << "slot 4 drops in 0.2 s after slot 0";
    frames(20);
    EXPECT_TRUE(layer->getDish(4).getDishSprite()->isVisible());
}

TEST_F(ShopSceneTest, TheAutoSetWithNothingCookableEmptiesTheSlotsAndSaysSo)
{
    user()->setRank(3);
    const CFoodData food = ordinaryFoods(1).at(0);
    // The dish is owned but not stocked, so it stands on the plate while nothing can be cooked.
    obtain(food.id);
    place(1, 0, food.id);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    scene->onAutoSetButtonPushed();
    // The old dish must go although there is no other to take its place.
    EXPECT_EQ(shop()->getFoodSet(1, 0).foodId, 0u);
    EXPECT_EQ(CInstantMessageWindow::getInstance()->getLabel()->getString(), "没有能够排列的菜单！");
}

// ---- Display ----

TEST_F(ShopSceneTest, TheGaugeReadsTheFeverPointsInWholePercent)
{
    // One point below the fever: 1999 / 2000 is 0.9995. The label cuts this down to 99%, where
    // rounding would claim 100%, while the bar keeps the exact share.
    shop()->setFeverPoint(1, 1999);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CFeverGauge& gauge = scene->getLayer()->getFeverGauge();
    EXPECT_EQ(gauge.getPercentLabel()->getString(), "99%");
    EXPECT_NEAR(gauge.getBar()->getScaleX(), 0.9995f, 1e-5f);
    EXPECT_FALSE(gauge.getFeverMark()->isVisible());
    EXPECT_TRUE(gauge.getButton()->isEnabled());
    shop()->setFever(1, true);
    // With all 30 sales used, (30 - 30) / 30 leaves the bar empty while the fever flag is still
    // set.
    shop()->setFeverSaleCount(1, 30);
    gauge.updateParameters(1);
    EXPECT_FLOAT_EQ(gauge.getBar()->getScaleX(), 0.0f);
    EXPECT_TRUE(gauge.getFeverMark()->isVisible());
    EXPECT_FALSE(gauge.getPercentLabel()->isVisible());
}

TEST_F(ShopSceneTest, AnUnforcedLineWaitsForNoneAndTheNameIsFilledIn)
{
    user()->setName("小明");
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CShopLayer* layer = scene->getLayer();
    // About 1.3 s, longer than the 1.2 s a line holds the balloon, so a line said on entering no
    // longer matters.
    frames(80);
    CShopTalkData line;
    line.id = 900;
    line.expression = 2;
    line.message = "欢迎，<username>！";
    layer->showMessage(line, true);
    EXPECT_EQ(layer->getMessageWindow().getLabel()->getString(), "欢迎，小明！");
    line.message = "unforced";
    // One second after the forced line is still within its 1.2 s, so the unforced line is dropped
    // and not kept for later. A forced one replaces it at once.
    frames(60);
    layer->showMessage(line, false);
    EXPECT_EQ(layer->getMessageWindow().getLabel()->getString(), "欢迎，小明！") << "dropped within 1.2 s";
    line.message = "forced";
    layer->showMessage(line, true);
    EXPECT_EQ(layer->getMessageWindow().getLabel()->getString(), "forced");
    // Past the 1.2 s again, so now an unforced line is shown.
    frames(80);
    line.message = "later";
    layer->showMessage(line, false);
    EXPECT_EQ(layer->getMessageWindow().getLabel()->getString(), "later");
    layer->showMessage(CShopTalkData(), true);
    EXPECT_EQ(layer->getMessageWindow().getLabel()->getString(), "later") << "an empty record says nothing";
}

// With nothing on the plates, the chef's line every 3 s follows what could be sold: a dish that can
// still be made asks for the plates to be set; nothing to make asks for a trip to stock up.
TEST_F(ShopSceneTest, TheSoldOutLineSaysWhetherToSetThePlatesOrToStockUp)
{
    // Collects the texts the table holds for one value of the condition: 1 if something can be
    // made, 0 if not.
    auto linesFor = [](std::uint32_t value) {
        std::vector<std::string> texts;
        for (const CShopTalkData& row : CDatabase::getShopTalkDatabase()->getDataWithCondition(1, 3, value))
            texts.push_back(row.message);
        return texts;
    };
    ASSERT_EQ(linesFor(1).size(), 1u);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    const e2d::Label* label = scene->getLayer()->getMessageWindow().getLabel();
    // Nothing to make, then a dish stocked while the plates stay empty; each line is the one after
    // 3 s more.
    for (const bool stocked : {false, true})
    {
        SCOPED_TRACE(stocked ? "a dish to make" : "nothing to make");
        // The dish is stocked but not put on a plate, so the shop still counts as sold out and
        // just the choice of line changes.
        if (stocked)
            stockedFood(1, 0, 5);
        ASSERT_TRUE(shop()->getUnit(1).isSoldOut());
        // About 3.3 s, enough for the next line, which comes every 3 s.
        frames(200);
        std::string said = label->getString();
        // The balloon may break a long line over two rows, while the table's text has no such
        // break, so it is taken out before comparing.
        said.erase(std::remove(said.begin(), said.end(), '\n'), said.end());
        const std::vector<std::string> expected = linesFor(stocked ? 1 : 0);
        EXPECT_NE(std::find(expected.begin(), expected.end(), said), expected.end()) << said;
    }
}

// A line longer than the balloon's row breaks after its last pause where both rows fit, not inside
// a word; one that fits, or has no such pause, is left to the label.
TEST_F(ShopSceneTest, TheChefsBalloonBreaksALongLineAtAPause)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    CShopLayer* layer = scene->getLayer();
    struct Case
    {
        const char* said;
        const char* shown;
    };
    // The first two lines break after the ellipsis and after the comma; the full stop at the end
    // is no use, as nothing would follow it. The third line fits in one row. The last has 15
    // characters and no pause, so no break is put in.
    const Case cases[] = {
        {"没有甜点了……要去进货了。", "没有甜点了……\n要去进货了。"},
        {"盘子空着呢，摆上甜点吧☆", "盘子空着呢，\n摆上甜点吧☆"},
        {"卖出去了☆", "卖出去了☆"},
        {"一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四五"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        CShopTalkData line;
        line.id = 900;
        line.expression = 1;
        line.message = c.said;
        // Forced, because the lines follow each other with no time between them and an unforced
        // one would be dropped.
        layer->showMessage(line, true);
        EXPECT_EQ(layer->getMessageWindow().getLabel()->getString(), c.shown);
    }
}

// ---- Neighbours ----

TEST_F(ShopSceneTest, TheArrowsGoRoundTheOpenShops)
{
    // The rank decides which shops are open; in these cases the last open shop has the same number
    // as the rank.
    struct Case
    {
        std::uint32_t rank;
        ShopCategory from;
        bool right;
        ShopCategory to;
        bool arrows;
    };
    // With one shop open both arrows lead back to it and are hidden. With 3 or 6 open, going right
    // from the last leads to 1 and going left from 1 leads to the last.
    const Case cases[] = {
        {1, 1, true, 1, false}, {1, 1, false, 1, false}, {3, 3, true, 1, true},
        {3, 1, false, 3, true}, {6, 6, true, 1, true},   {6, 1, false, 6, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " from " << c.from << (c.right ? " right" : " left"));
        // Set before the scene, because setting up the page decides whether the arrows are shown.
        user()->setRank(c.rank);
        CShopScene* scene = CShopScene::create();
        ASSERT_NE(scene, nullptr);
        scene->setup(c.from);
        // The first case has no scene to replace and must start one; the others follow the scene
        // left by the case before.
        if (director_->getRunningScene() == nullptr)
            runScene(scene);
        else
            director_->replaceScene(scene);
        frames(3);
        ASSERT_EQ(director_->getRunningScene(), scene);
        EXPECT_EQ(scene->getLayer()->getRightNode()->isVisible(), c.arrows);
        // The handlers are called directly, so they can be tested even where the arrows are
        // hidden.
        if (c.right)
            scene->onRightButtonPushed();
        else
            scene->onLeftButtonPushed();
        frames(2);
        auto* next = dynamic_cast<CShopScene*>(director_->getRunningScene());
        ASSERT_NE(next, nullptr);
        // Even when the shop stays the same, as with rank 1, a new scene must take the old one's
        // place.
        EXPECT_NE(next, scene);
        EXPECT_EQ(next->getShop(), c.to);
    }
}

} // namespace
