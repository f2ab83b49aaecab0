/*
 * Pushes a development scene over the fixture's running one and checks what it offers the player:
 * enabled buttons, shown slots, questions, notices and tutorial steps. A test first prepares the
 * saved data through the fixture (stock, obtained dishes, hints), since the scene is set up from
 * it, then calls enter(), fills slots with chooseBasic() and chooseNeo(), and reads the layer's
 * combo and controls. The ingredient windows are driven by calling their methods, with settle()
 * letting animations finish before the next look. The scene is popped again by leave(), which
 * matters where one test enters several times. The notice rule is a static function and is tested
 * without a scene.
 */
#include "scenes/develop/CDevelopmentScene.h"

#include "Classes/scenes/develop/DevelopFixture.h"
#include "common/tutorial/CTutorialArrow.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowBase.h"
#include "extension/ControlButton.h"
#include "scene/WorldBox.h"
#include "scenes/develop/CCookingScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A bread dish of the table made of two gathered ingredients.
CFoodData twoStuffBread()
{
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(1))
        if (!food.isRainbow() && food.getStuffCount() == 2)
            return food;
    // A default CFoodData means that no dish matched. Its id is 0, so a caller has to check the id
    // before using the result.
    return CFoodData();
}

std::string textOf(const e2d::Node* node)
{
    // The cast gives null both for a null node and for a node that is no label, so both come back
    // as an empty text.
    const auto* label = dynamic_cast<const e2d::Label*>(node);
    return label != nullptr ? label->getString() : "";
}

using CDevelopmentSceneTest = DevelopTest;

// In free development the basic ingredient and one gathered one are enough, in whichever gathered
// slot. With a hint the gathered count must reach what the dish asks: the two-ingredient dish
// keeps the button off with one chosen and turns it on with two.
TEST_F(CDevelopmentSceneTest, MakeNeedsTheBasicIngredientAndAsManyGatheredAsTheHintAsks)
{
    const CFoodData pair = twoStuffBread();
    ASSERT_NE(pair.id, 0u);
    stock(1, 3);
    stock(2, 3);
    struct Case
    {
        const char* name;
        // 0 enters free development, another id enters with that dish as the hint.
        std::uint32_t dish;
        bool basic;
        // Slot numbers to fill, passed on to openStuffWindow() as they are.
        std::vector<int> slots;
        bool enabled;
        bool thirdSlotShown;
    };
    const Case cases[] = {
        {"free, nothing", 0, false, {}, false, true},
        {"free, basic only", 0, true, {}, false, true},
        {"free, gathered only", 0, false, {2}, false, true},
        {"free, basic and the second slot", 0, true, {3}, true, true},
        {"hint of one, basic and one", 101, true, {2}, true, false},
        {"hint of two, basic and one", pair.id, true, {2}, false, true},
        {"hint of two, basic and two", pair.id, true, {2, 3}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDevelopmentScene* scene = enter(c.dish);
        ASSERT_NE(scene, nullptr);
        CDevelopmentLayer* layer = scene->getLayer();
        // What the hint shows as: the data's notice that all is developed may stand over it.
        EXPECT_EQ(layer->getHintWindow()->isWishedVisible(), c.dish != 0);
        // Dish 101 asks for one gathered ingredient, so its last slot is hidden. Free development
        // and the two-ingredient dish keep it.
        EXPECT_EQ(layer->getSlot(CDevelopmentLayer::kSlotNeo2)->isVisible(), c.thirdSlotShown);
        if (c.basic)
            chooseBasic(scene, 1);
        // Counts up with the slots so that two slots do not get the same ingredient: for {2, 3},
        // slot 2 gets ingredient 1 and slot 3 gets ingredient 2.
        std::uint32_t neoId = 1;
        for (int slot : c.slots)
            chooseNeo(scene, slot, neoId++);
        EXPECT_EQ(layer->getMakeButton()->isEnabled(), c.enabled);
        // Popped inside the loop, otherwise the next case's scene would be pushed on top of this
        // one.
        leave();
    }
}

// Tapping a filled slot takes its ingredient out at once, before the window has a new choice. That
// is why the removed ingredient is free in the list while the one held by the other slot is not.
TEST_F(CDevelopmentSceneTest, ATappedGatheredSlotEmptiesAndTheOtherSlotsIngredientIsCovered)
{
    const std::vector<CNeoStuffData> vegetables = CDatabase::getNeoStuffDatabase()->getDataWithCategory(CNeoStuffData::kCategoryVegetable);
    ASSERT_GE(vegetables.size(), 2u);
    const std::uint32_t a = vegetables[0].id;
    const std::uint32_t b = vegetables[1].id;
    stock(a, 2);
    stock(b, 2);
    CDevelopmentScene* scene = enter(0);
    ASSERT_NE(scene, nullptr);
    chooseNeo(scene, CDevelopmentLayer::kSlotNeo1, a);
    chooseNeo(scene, CDevelopmentLayer::kSlotNeo2, b);
    CDevelopmentLayer* layer = scene->getLayer();
    // Opened directly instead of through chooseNeo(), which would pick something and close the
    // window before the combo and the rows could be looked at.
    layer->openStuffWindow(CDevelopmentLayer::kSlotNeo1);
    EXPECT_EQ(layer->getCombo().neoStuffs[0].id, 0u) << "emptied at the tap";
    settle();
    CNeoStuffWindow* window = childOf<CNeoStuffWindow>(scene);
    ASSERT_NE(window, nullptr);
    e2d::extension::TableView* table = window->getLayer()->getTableView();
    const std::vector<CNeoStuffData>& rows = window->getLayer()->getStuffs();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // The table makes cells only for rows in view, so this loop relies on the list being short
        // enough to fit.
        auto* cell = dynamic_cast<CNeoStuffCell*>(table->cellAtIndex(static_cast<std::int64_t>(i)));
        ASSERT_NE(cell, nullptr);
        if (rows[i].id == a)
        {
            EXPECT_TRUE(cell->isEnabled()) << "the removed one can be chosen again";
        }
        if (rows[i].id == b)
        {
            EXPECT_FALSE(cell->isEnabled()) << "the other slot's ingredient";
            EXPECT_TRUE(cell->getNode()->getCover()->isVisible());
        }
    }
    // Closing without a choice must not bring the removed ingredient back, nor touch the other
    // slot.
    window->close();
    settle();
    EXPECT_EQ(childOf<CNeoStuffWindow>(scene), nullptr);
    EXPECT_EQ(layer->getCombo().neoStuffs[0].id, 0u) << "closed without a choice: still empty";
    EXPECT_EQ(layer->getCombo().neoStuffs[1].id, b);
    EXPECT_FALSE(layer->getSlot(CDevelopmentLayer::kSlotNeo1)->getChildByTag(CDevelopmentLayer::kIconTag)->isVisible());
    leave();
}

// Cooking a dish the player already has needs a confirmation in free development. Cancelling it
// must leave the scene running and the chosen ingredients in their slots.
TEST_F(CDevelopmentSceneTest, AnObtainedDishInFreeDevelopmentAsksFirstAndCancelKeepsEverything)
{
    const CFoodData milkBread = dish(101);
    stock(milkBread.stuffIds.first, 3);
    obtain(101);
    CMessageWindow* asked = nullptr;
    // The observer holds a reference to the local variable, so it has to be taken off before the
    // test returns.
    CMessageWindow::setShowObserver([&asked](CMessageWindow* window) { asked = window; });
    CDevelopmentScene* scene = enter(0);
    ASSERT_NE(scene, nullptr);
    // Entering can show a message window of its own, such as the notice that nothing is left to
    // develop. Clearing the pointer here makes only a window shown by the make button count.
    asked = nullptr;
    chooseBasic(scene, milkBread.baseStuffId);
    chooseNeo(scene, CDevelopmentLayer::kSlotNeo1, milkBread.stuffIds.first);
    scene->getLayer()->onMakeButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->hasAddedButton());
    asked->onCancelButtonPushed();
    // The hint test below finds the cooking scene running after the same 30 frames, so a change of
    // scene started by mistake would show by now.
    frames(30);
    EXPECT_EQ(director_->getRunningScene(), scene);
    EXPECT_EQ(scene->getLayer()->getCombo().basicStuff.id, milkBread.baseStuffId);
    EXPECT_EQ(scene->getLayer()->getCombo().neoStuffs[0].id, milkBread.stuffIds.first);
    CMessageWindow::setShowObserver(nullptr);
    leave();
}

// Same obtained dish and same ingredients as in the test above, but entered with the dish as the
// hint: no question is asked and the combo is handed to the cooking scene.
TEST_F(CDevelopmentSceneTest, HintDevelopmentGoesStraightToCooking)
{
    const CFoodData milkBread = dish(101);
    stock(milkBread.stuffIds.first, 3);
    obtain(101);
    foods()->setHintOpened(101, true);
    CMessageWindow* asked = nullptr;
    CMessageWindow::setShowObserver([&asked](CMessageWindow* window) { asked = window; });
    CDevelopmentScene* scene = enter(101);
    ASSERT_NE(scene, nullptr);
    asked = nullptr;
    chooseBasic(scene, milkBread.baseStuffId);
    chooseNeo(scene, CDevelopmentLayer::kSlotNeo1, milkBread.stuffIds.first);
    scene->getLayer()->onMakeButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    // Checked before any frame runs, because the question in the free case is already there when
    // the handler returns.
    EXPECT_EQ(asked, nullptr);
    frames(30);
    auto* cooking = dynamic_cast<CCookingScene*>(director_->getRunningScene());
    ASSERT_NE(cooking, nullptr);
    EXPECT_EQ(cooking->getCombo().neoStuffs[0].id, milkBread.stuffIds.first);
    CMessageWindow::setShowObserver(nullptr);
    // The cooking scene leaves for the result by itself; the result pops back to the fixture's scene.
    frames(200);
    leave();
}

// The checks build on one another's saved data, so their order matters: all locked, a hint open,
// one dish developable, all ordinary dishes obtained, and last an empty list.
TEST_F(CDevelopmentSceneTest, TheNoticeComesOnlyWhenSomeOrdinaryDishIsLockedAndNoneIsOpen)
{
    const std::vector<CFoodData> bread = CDatabase::getFoodDatabase()->getDataWithShopCategory(1);
    auto obtainAllOrdinary = [&bread] {
        for (const CFoodData& food : bread)
            if (!food.isRainbow())
                obtain(food.id);
    };
    // Nothing obtained, rank 0: every dish locked.
    EXPECT_TRUE(CDevelopmentScene::isNothingLeftToDevelop(bread));
    foods()->setHintOpened(105, true);
    EXPECT_FALSE(CDevelopmentScene::isNothingLeftToDevelop(bread)) << "a hint is open";
    // Closed again so that the next false result comes from the developable dish and not from this
    // hint.
    foods()->setHintOpened(105, false);
    user()->setRank(1);
    stock(dish(101).stuffIds.first, 1);
    EXPECT_EQ(state(101), CSavedataFood::Unit::kBookStateDevelopable);
    EXPECT_FALSE(CDevelopmentScene::isNothingLeftToDevelop(bread)) << "one can be developed";
    obtainAllOrdinary();
    // The rainbow dish is still locked here while nothing is developable. If the function counted
    // it, the next check would give true.
    EXPECT_EQ(state(1), CSavedataFood::Unit::kBookStateLocked) << "the rainbow dish is never cooked by hand";
    EXPECT_FALSE(CDevelopmentScene::isNothingLeftToDevelop(bread)) << "all ordinary dishes obtained: silent";
    EXPECT_FALSE(CDevelopmentScene::isNothingLeftToDevelop({}));
}

// Each call of checkTutorial() takes one step and marks it as shown, so three calls walk through
// 4, 6 and 8 and a fourth finds nothing.
TEST_F(CDevelopmentSceneTest, TheTutorialStepsComeOneAtATimeAndLockTheScreenToTheirButton)
{
    CDevelopmentScene* scene = enter(0);
    ASSERT_NE(scene, nullptr);
    // Cleared only after entering, so that the steps are still waiting when the loop calls
    // checkTutorial() itself.
    for (std::uint32_t step : {4u, 6u, 8u})
        user()->setTutorialShown(step, false);
    CDevelopmentLayer* layer = scene->getLayer();
    struct Step
    {
        std::uint32_t tutorial;
        e2d::extension::ControlButton* active;
    };
    const Step steps[] = {{4, layer->getBasicStuffButton()}, {6, layer->getNeoStuffButton()}, {8, layer->getMakeButton()}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.tutorial);
        EXPECT_TRUE(scene->checkTutorial());
        EXPECT_TRUE(user()->isTutorialShown(step.tutorial));
        layer->tutorialControl(step.tutorial);
        // Of these four buttons exactly the step's own may be enabled, so the player cannot leave
        // or skip ahead.
        for (e2d::extension::ControlButton* button :
             {layer->getBackButton(), layer->getBasicStuffButton(), layer->getNeoStuffButton(), layer->getMakeButton()})
            EXPECT_EQ(button->isEnabled(), button == step.active);
        CTutorialArrow* arrow = scene->getTutorialArrow();
        ASSERT_TRUE(arrow != nullptr && arrow->isVisible());
        // The hand, lifted and pressed, leaves its button's caption (制作！) in sight.
        const e2d::Node* caption = step.active->getTitleLabel();
        // A button without a visible text has nothing the hand could hide.
        if (caption == nullptr || !caption->isVisible() || textOf(caption).empty())
            continue;
        // Lifted for 0.8 s, then pressed for 0.2 s.
        const std::pair<const char*, int> poses[] = {{"lifted", 30}, {"pressed", 24}};
        // The holds add up: 30 frames at 60 per second reach 0.5 s, inside the lifted span, and 24
        // more reach 0.9 s, inside the pressed span from 0.8 to 1.0 s.
        for (const auto& [pose, hold] : poses)
        {
            frames(hold);
            EXPECT_FALSE(e2d::worldBox(arrow->getCursor()).intersectsRect(e2d::worldBox(caption))) << pose;
        }
    }
    EXPECT_FALSE(scene->checkTutorial());
    frames(60);
    leave();
}

} // namespace
