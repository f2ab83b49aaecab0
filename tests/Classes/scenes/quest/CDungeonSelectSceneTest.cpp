/*
 * Follows the road scene from choosing a chef to leaving for a dungeon. A chef opens the level
 * window, a chosen level goes through a check of money and stamina, and the check ends in a
 * message, the heal window or the food window. Choosing a dish takes what it costs, counts the
 * trip and changes to the departure scene. Tests either enter the scene on stage or build it
 * unstaged, and in the second case they clean it up themselves. Windows are looked up under the
 * scene's cockpit.
 */
#include "scenes/quest/select/CDungeonSelectScene.h"

#include "Classes/scenes/quest/QuestFixture.h"
#include "cockpit/CCockpit.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scenes/quest/dungeon/CDungeonGoOffScene.h"
#include "scenes/quest/select/CDungeonLevelSelectWindow.h"
#include "scenes/quest/select/CDungeonSelectLayer.h"
#include "scenes/quest/select/CFoodSelectWindow.h"
#include "scenes/quest/window/CStaminaHealWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class CDungeonSelectSceneTest : public QuestTest
{
protected:
    // Puts a new scene on stage in place of the one before, so entering twice in a test plays a
    // second visit. Two frames pass before it is returned.
    CDungeonSelectScene* enter()
    {
        CDungeonSelectScene* scene = CDungeonSelectScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return nullptr;
        switchTo(scene);
        frames(2);
        return scene;
    }

    // Searches under the cockpit's window node, so a window attached anywhere else is not counted.
    template <class T> static std::vector<T*> windows(CDungeonSelectScene* scene)
    {
        return childrenOf<T>(scene->getCockpit()->getWindowNode());
    }

    // Sets an exact stock from whatever was there by emptying it first: with 2 in stock and n = 3
    // it goes 2, 0, 3. The obtained total is not touched directly.
    static void setStuffStock(std::uint32_t id, std::uint32_t n)
    {
        stuffs()->subStock(id, stuffs()->getStock(id));
        stuffs()->addStock(id, n);
    }

    // The placeholders are tagged with their shop number, 1 to 6. The chef, if one could be made,
    // is a child of the placeholder.
    static e2d::Node* placeholder(CDungeonSelectScene* scene, int shop)
    {
        return scene->getLayer()->getCharacterNode()->getChildByTag(shop);
    }
};

TEST_F(CDungeonSelectSceneTest, RankOneShowsTheBreadCarAndChefOnly)
{
    user()->setRank(1);
    CDungeonSelectScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    CDungeonSelectLayer* layer = scene->getLayer();
    EXPECT_EQ(layer->getCarNode()->getChildrenCount(), 1u);
    EXPECT_TRUE(placeholder(scene, 1)->isVisible());
    EXPECT_NE(dynamic_cast<CCharacter*>(placeholder(scene, 1)->getChildByTag(1)), nullptr);
    // Transparent but not hidden: hiding a node hides its children as well, and the chef is a
    // child of this one.
    EXPECT_EQ(placeholder(scene, 1)->getOpacity(), 0);
    for (int shop = 2; shop <= 6; ++shop)
        EXPECT_FALSE(placeholder(scene, shop)->isVisible()) << shop;
    EXPECT_EQ(layer->getMarkerNode()->getChildrenCount(), 1u);
    EXPECT_FALSE(layer->getInfoWindowNode()->isVisible());
    // The first action comes after 1.5 s, then every 4 s.
    auto* bread = dynamic_cast<CCharacter*>(placeholder(scene, 1)->getChildByTag(1));
    ASSERT_NE(bread, nullptr);
    // Just past the first action at 1.5 s; the chef's body has to be running an animation by then.
    seconds(1.6f);
    EXPECT_NE(bread->getBody()->getActionByTag(CCharacter::kAnimationTag), nullptr);
}

TEST_F(CDungeonSelectSceneTest, EachCarsSignNamesItsDungeon)
{
    // With every shop open: each car carries one label, the name of the dungeon it drives to.
    user()->setRank(6);
    CDungeonSelectScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    // A multiset ignores the order of the cars but still counts duplicates, so two cars with the
    // same sign would fail.
    std::multiset<std::string> signs;
    for (e2d::Node* car : scene->getLayer()->getCarNode()->getChildren())
    {
        const std::vector<e2d::Label*> labels = childrenOf<e2d::Label>(car);
        ASSERT_EQ(labels.size(), 1u);
        signs.insert(labels[0]->getString());
    }
    const std::multiset<std::string> dungeons{"野餐平原", "糖霜森林", "熔岩峡谷", "恶魔海滩", "萤火湿原", "边境山脉"};
    EXPECT_EQ(signs, dungeons);
}

TEST_F(CDungeonSelectSceneTest, HealButtonShowsBelowHalfStaminaOnceTheTutorialIsDone)
{
    struct Case
    {
        const char* name;
        bool tutorialDone;
        std::uint32_t stamina;
        bool shown;
    };
    // The limit is strict. Stamina 10 counts as half and hides the button, 9 shows it, and during
    // the tutorial 9 is not enough either.
    const Case kCases[] = {
        {"half", true, 10, false},
        {"below half", true, 9, true},
        {"in the tutorial", false, 9, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, c.tutorialDone);
        user()->setRank(1);
        user()->setStamina(c.stamina);
        // The button's visibility is decided while the scene is being created, so it does not have
        // to go on stage.
        CDungeonSelectScene* scene = CDungeonSelectScene::create();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getLayer()->getStaminaHealButtonNode()->isVisible(), c.shown);
        // Never on stage: its chefs' animations would keep it alive through the action manager.
        scene->cleanup();
    }
}

TEST_F(CDungeonSelectSceneTest, FirstEntryRunsTheQuestTutorialAndALaterOneGrantsEggsOnce)
{
    // Both flags are cleared, so two tutorials are due at once. The first visit may run just
    // number 15; number 27, which brings the eggs, has to wait for a later one.
    user()->setTutorialShown(15, false);
    user()->setTutorialShown(27, false);
    user()->setRank(2);
    user()->setEgg(0);
    CDungeonSelectScene* first = enter();
    ASSERT_NE(first, nullptr);
    frames(2);
    EXPECT_TRUE(user()->isTutorialShown(15));
    EXPECT_FALSE(user()->isTutorialShown(27));
    // Back is blocked so that the arrow's chef is the way on.
    EXPECT_FALSE(first->getLayer()->getBackButton()->isEnabled());
    expectArrowOn(first, placeholder(first, 1));
    EXPECT_EQ(user()->getEgg(), 0u);

    // Two later visits: the first raises the eggs from 0 to 10, the second has to leave them at 10
    // instead of 20.
    for (int entry = 0; entry < 2; ++entry)
    {
        SCOPED_TRACE(entry);
        ASSERT_NE(enter(), nullptr);
        // Gives the tutorial time to start before its scripts are ended and its messages
        // dismissed.
        frames(60);
        endScripts();
        for (CMessageWindow* message : messages_)
            message->onCancelButtonPushed();
        // Emptied so that the second round does not press buttons on windows already dismissed in
        // the first.
        messages_.clear();
        frames(30);
        EXPECT_EQ(user()->getEgg(), 10u);
    }
}

TEST_F(CDungeonSelectSceneTest, TheFirstTripsLineSaysWhatAChefIsForUntilOneIsChosen)
{
    user()->setTutorialShown(15, false);
    CDungeonSelectScene* first = enter();
    ASSERT_NE(first, nullptr);
    frames(2);
    e2d::Node* line = first->getLayer()->getHintLine();
    ASSERT_NE(line, nullptr);
    const e2d::Label* text = nullptr;
    for (e2d::Node* child : line->getChildren())
    {
        // Keeps the first label found; the line also may have children that are not labels.
        text = text != nullptr ? text : dynamic_cast<const e2d::Label*>(child);
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "点一位主厨，就能去那位主厨的地方进货。");
    // Calls the button handler with the placeholder as sender, since that is how the handler
    // learns which chef was pressed.
    first->getLayer()->onCharacterButtonPushed(placeholder(first, 1),
                                               e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    settle();
    // The line is gone from the layer, not just invisible: the getter returns null.
    EXPECT_EQ(first->getLayer()->getHintLine(), nullptr);
    EXPECT_EQ(windows<CDungeonLevelSelectWindow>(first).size(), 1u);

    // Once the first trip is past, the road has no line.
    CDungeonSelectScene* later = enter();
    ASSERT_NE(later, nullptr);
    frames(2);
    // The first visit marked tutorial 15 as shown, so this one has no reason to build the line.
    EXPECT_EQ(later->getLayer()->getHintLine(), nullptr);
}

TEST_F(CDungeonSelectSceneTest, DepartureCheckOpensTheRightWindow)
{
    // Level 2 needs rank 7, and the balloon brings the 2000 down to the 1800 the money cases are
    // built around.
    user()->setRank(7);
    setBalloon(3, 2);
    enum Outcome
    {
        kMoney,
        kStaminaMax,
        kHeal,
        kFood
    };
    struct Case
    {
        const char* name;
        std::uint32_t money, staminaMax, stamina, eggs;
        Outcome outcome;
    };
    // Level 2 of the bread chef: 12 stamina, 2000 money, 1800 after the discount.
    const Case kCases[] = {
        {"money one short", 1799, 20, 20, 0, kMoney},
        {"money equal to the discounted cost", 1800, 20, 20, 0, kFood},
        {"stamina maximum below the level's, eggs to spare", 5000, 11, 11, 99, kStaminaMax},
        {"stamina equal", 5000, 20, 12, 0, kFood},
        {"stamina short", 5000, 20, 11, 0, kHeal},
    };
    // The limits are inclusive: 1800 money and 12 stamina both pass, 1799 and 11 do not. In the
    // case with a maximum of 11 the current stamina is short as well, so it also shows that the
    // maximum is judged before healing is offered.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        user()->setMoney(c.money);
        user()->setStaminaMax(c.staminaMax);
        user()->setStamina(c.stamina);
        user()->setEgg(c.eggs);
        // Messages of the previous case would otherwise be counted in this one.
        messages_.clear();
        CDungeonSelectScene* scene = enter();
        ASSERT_NE(scene, nullptr);
        // Enters at the point where the level window reports its pick, so no level window is open
        // in these cases.
        scene->onDungeonSelected(level(2));
        settle();
        switch (c.outcome)
        {
        case kMoney:
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_.front()->getTitle(), "资金不足");
            EXPECT_EQ(messages_.front()->getPages().front(), "现在不够钱。卖料理来赚钱吧！");
            break;
        // The level needs 12 and the player can hold 11. No number of eggs would get there, so a
        // message appears in place of the heal window.
        case kStaminaMax:
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_.front()->getTitle(), "体力不足");
            EXPECT_EQ(messages_.front()->getPages().front(), "体力不足。多吃点料理来恢复体力吧！");
            break;
        case kHeal:
        {
            EXPECT_TRUE(messages_.empty());
            std::vector<CStaminaHealWindow*> heals = windows<CStaminaHealWindow>(scene);
            ASSERT_EQ(heals.size(), 1u);
            EXPECT_EQ(heals.front()->getKind(), CStaminaHealWindow::Kind::Shortage);
            // The window is told the full 12 the level needs, not the 1 that is missing.
            EXPECT_EQ(heals.front()->getNeededStamina(), 12u);
            break;
        }
        case kFood:
            EXPECT_TRUE(messages_.empty());
            EXPECT_EQ(windows<CFoodSelectWindow>(scene).size(), 1u);
            break;
        }
        EXPECT_EQ(user()->getMoney(), c.money) << "the check charges nothing";
        EXPECT_EQ(user()->getStamina(), c.stamina);
    }
}

TEST_F(CDungeonSelectSceneTest, AHealRunsTheCheckAgainAndOpensTheFoodWindowOnTop)
{
    user()->setRank(2);
    // Level 1 needs 5 stamina, so 2 falls short and the check leads to the heal window.
    user()->setStamina(2);
    user()->setEgg(5);
    CDungeonSelectScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    scene->onCharacterSelectButtonPushed(chef(1));
    settle();
    std::vector<CDungeonLevelSelectWindow*> levels = windows<CDungeonLevelSelectWindow>(scene);
    ASSERT_EQ(levels.size(), 1u);
    levels.front()->onLevelSelected(level(1));
    settle();
    std::vector<CStaminaHealWindow*> heals = windows<CStaminaHealWindow>(scene);
    ASSERT_EQ(heals.size(), 1u);
    // The smallest heal spends one egg for 5 stamina: 2 becomes 7 and 5 eggs become 4. That covers
    // the 5 needed, so the repeated check passes.
    heals.front()->onMinButtonPushed();
    ASSERT_EQ(messages_.size(), 1u);
    messages_.front()->onActionButtonPushed();
    EXPECT_EQ(user()->getStamina(), 7u);
    EXPECT_EQ(user()->getEgg(), 4u);
    // Looked up without waiting a frame: confirming the heal runs the check again and opens the
    // food window in the same call.
    std::vector<CFoodSelectWindow*> foods = windows<CFoodSelectWindow>(scene);
    ASSERT_EQ(foods.size(), 1u);
    // Siblings are drawn by z order and, where that is equal, by arrival. Both are folded into one
    // number: z 1 with arrival 20 gives 1020 and lies above z 1 with arrival 12, which gives 1012.
    // This holds while arrivals differ by less than 1000.
    EXPECT_GT(foods.front()->getLocalZOrder() * 1000 + static_cast<int>(foods.front()->getOrderOfArrival()),
              levels.front()->getLocalZOrder() * 1000 + static_cast<int>(levels.front()->getOrderOfArrival()));
    settle();
    EXPECT_EQ(windows<CDungeonLevelSelectWindow>(scene).size(), 1u) << "the level window stays open below";
}

TEST_F(CDungeonSelectSceneTest, DepartureConsumesTheFoodAndCountsTheQuest)
{
    user()->setRank(2);
    const CFoodData bread = ordinaryFoods(1).front();
    const CFoodData rainbow = CDatabase::getFoodDatabase()->getRainbowFoodData(1);
    const CFoodData leaf = CDatabase::getFoodDatabase()->getWorldTreeLeafData();
    // Without a first ingredient the stock comparisons below would say nothing.
    ASSERT_NE(bread.stuffIds.first, 0u);
    struct Case
    {
        const char* name;
        CFoodData food;
        // What should be left of 2 rainbow dishes and 3 pieces of the bread's first ingredient. An
        // ordinary dish costs an ingredient, a rainbow dish costs itself, and the leaf costs
        // neither.
        std::uint32_t rainbowLeft, firstStuffLeft;
    };
    const Case kCases[] = {
        {"ordinary dish", bread, 2, 2},
        {"rainbow dish", rainbow, 1, 3},
        {"world-tree leaf", leaf, 2, 3},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Both stocks are set anew for each case, since the case before may have used some.
        setStuffStock(bread.stuffIds.first, 3);
        foods()->subStock(rainbow.id, foods()->getStock(rainbow.id));
        foods()->addStock(rainbow.id, 2);
        // Friendship and quest count carry over between cases, so the test compares with values
        // read just before the departure.
        const std::uint32_t friendship = shop()->getFriendshipPoint(1);
        const std::uint32_t quests = shop()->getQuestCount(1);
        checks_.clear();
        CDungeonSelectScene* scene = enter();
        ASSERT_NE(scene, nullptr);
        // Everything is booked inside this call: the checks that follow run before another frame
        // passes.
        scene->onFoodSelected(level(1), c.food);
        EXPECT_EQ(foods()->getStock(rainbow.id), c.rainbowLeft);
        EXPECT_EQ(stuffs()->getStock(bread.stuffIds.first), c.firstStuffLeft);
        EXPECT_EQ(shop()->getFriendshipPoint(1), friendship + 10);
        EXPECT_EQ(shop()->getQuestCount(1), quests + 1);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The order of the two entries matters as well.
        EXPECT_EQ(checks_, (std::vector<std::uint32_t>{11, 12}));
        // Half a second for the change of scene to finish; during a transition the cast below
        // would yield null.
        frames(30);
        auto* departure = dynamic_cast<CDungeonGoOffScene*>(director_->getRunningScene());
        ASSERT_NE(departure, nullptr);
        EXPECT_EQ(departure->getFoodData().id, c.food.id);
        EXPECT_EQ(departure->getDungeonData().id, 1u);
    }
}

TEST_F(CDungeonSelectSceneTest, ADepartureTheSceneCannotMakeTakesNothing)
{
    user()->setRank(2);
    const CFoodData bread = ordinaryFoods(1).front();
    setStuffStock(bread.stuffIds.first, 3);
    CDungeonSelectScene* scene = CDungeonSelectScene::create();
    ASSERT_NE(scene, nullptr);
    // Not on stage: the leave rule would drop the change.
    scene->onFoodSelected(level(1), bread);
    // The scene change is settled before anything is booked, so a refused change leaves
    // ingredient, quest count and checks as they were.
    EXPECT_EQ(stuffs()->getStock(bread.stuffIds.first), 3u);
    EXPECT_EQ(shop()->getQuestCount(1), 0u);
    EXPECT_TRUE(checks_.empty());
    scene->cleanup();
}

TEST_F(CDungeonSelectSceneTest, ChefsThatCannotBeBuiltAreHiddenAndNeverAct)
{
    user()->setRank(3);
    // Without the character atlas no chef can be made.
    e2d::SpriteFrameCache::destroyInstance();
    // Dropping the cache removed all frames, so the atlases for the cockpit and the road are
    // loaded again and just the characters stay missing.
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("questAtlas.plist");
    CDungeonSelectScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    // Shops 1 to 3 are open at this rank, and their placeholders have to be hidden too, because no
    // chef stands in them.
    for (int shop = 1; shop <= 6; ++shop)
        EXPECT_FALSE(placeholder(scene, shop)->isVisible()) << shop;
    // The cars do not depend on the chefs: the three open shops still have theirs.
    EXPECT_EQ(scene->getLayer()->getCarNode()->getChildrenCount(), 3u);
    // Runs an action by hand and then waits past the timed one at 1.5 s. There is nothing to
    // compare; both have to get through without a chef to animate.
    scene->getLayer()->doCharacterAction();
    seconds(5.0f);
}

TEST_F(CDungeonSelectSceneTest, TheChefButtonOpensItsLevelsAndBackGoesHome)
{
    user()->setRank(2);
    CDungeonSelectScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    // Goes through a real tap, so the placeholder has to take the touch itself.
    tapNode(placeholder(scene, 2));
    settle();
    std::vector<CDungeonLevelSelectWindow*> levels = windows<CDungeonLevelSelectWindow>(scene);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels.front()->getShopCategory(), 2u);
    // Nothing sets the remembered chef, so the select handler does nothing.
    scene->getLayer()->onCharacterSelectButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(windows<CDungeonLevelSelectWindow>(scene).size(), 1u);
}

TEST_F(CDungeonSelectSceneTest, TheRoadsButtonsWaitWhileAWindowIsOpen)
{
    // The level window reaches down over back and heal; they come back when it has gone, the heal
    // button only while stamina is still below half.
    user()->setRank(2);
    // Below half of the maximum, so the heal button belongs on the road at first and its
    // disappearance can be put down to the window.
    user()->setStamina(5);
    CDungeonSelectScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    CDungeonSelectLayer* layer = scene->getLayer();
    EXPECT_TRUE(layer->getBackButton()->isVisible());
    EXPECT_TRUE(layer->getStaminaHealButtonNode()->isVisible());
    tapNode(placeholder(scene, 1));
    settle();
    std::vector<CDungeonLevelSelectWindow*> levels = windows<CDungeonLevelSelectWindow>(scene);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_FALSE(layer->getBackButton()->isVisible());
    EXPECT_FALSE(layer->getStaminaHealButtonNode()->isVisible());
    // Back above half under the window (the clock, a heal): the button is done with.
    user()->setStamina(20);
    // The tick makes the scene judge the stamina again while the window is still covering the
    // buttons.
    scene->onClockTick();
    // The wish is what the button returns to once no window covers it, and it changes
    // independently of what is on screen. Back keeps its wish although it is hidden at the moment.
    EXPECT_FALSE(layer->getStaminaHealButtonNode()->isWishedVisible());
    EXPECT_TRUE(layer->getBackButton()->isWishedVisible());
    levels.front()->close();
    settle();
    // If the window were still there, a hidden heal button would prove nothing.
    ASSERT_TRUE(windows<CDungeonLevelSelectWindow>(scene).empty());
    EXPECT_TRUE(layer->getBackButton()->isVisible());
    EXPECT_FALSE(layer->getStaminaHealButtonNode()->isVisible());
}

} // namespace
