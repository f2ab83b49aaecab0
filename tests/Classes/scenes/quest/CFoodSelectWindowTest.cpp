/*
 * Tests the window in which the player picks the dish to take into a dungeon and then starts the
 * trip. A chosen dish sets the picture, the bonus labels and the start button, and starting
 * reports level and dish through a callback into the fixture. A player without a dish to take gets
 * a talk first, which ends by handing over the world-tree leaf, so tests about anything else
 * provide a dish before opening. Tutorials 17 and 20 wrap around the choice: one leads to the food
 * button, the other to start.
 */
#include "scenes/quest/select/CFoodSelectWindow.h"

#include "Classes/scenes/quest/QuestFixture.h"
#include "cockpit/food/CCookMenu.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CTalkWindowLayer.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "scenes/event/CEventScreen.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CFoodSelectWindowTest : public QuestTest
{
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        user()->setRank(6);
    }

    // Something to take, so the out-of-food talk stays away.
    static void haveAFood()
    {
        // The dish is both marked as obtained and given ingredients; the out-of-food tests do
        // neither.
        const CFoodData bread = ordinaryFoods(1).front();
        obtain(bread.id);
        stockIngredients(bread, 3);
    }

    // Opens the window for a level and lets it settle. A talk or tutorial that is due has begun
    // when this returns.
    CFoodSelectWindow* open(std::uint32_t levelId)
    {
        CFoodSelectWindow* window = CFoodSelectWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        window->setup(level(levelId));
        scene_->addChild(window);
        window->setCallback([this](const CDungeonData& l, const CFoodData& f) { started_.push_back({l.id, f.id}); });
        window->show();
        settle();
        return window;
    }

    // The first talk on the scene, or null when there is none. Tests use the null to notice that a
    // talk has ended.
    static CTalkWindow* talkIn(e2d::Node* scene)
    {
        std::vector<CTalkWindow*> talks = childrenOf<CTalkWindow>(scene);
        return talks.empty() ? nullptr : talks.front();
    }

    // Pairs of level id and food id, one for each start.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> started_;
};

TEST_F(CFoodSelectWindowTest, MessageNamesTheChefsTasteOfTheDayAndTheDungeonsFood)
{
    haveAFood();
    shop()->setDailyTaste(1, 3);
    CFoodSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    // Two parts in one text: the chef's taste of the day, then the kind of dish the dungeon
    // favours.
    EXPECT_EQ(window->getLayer()->getMessageLabel()->getString(), "油腻浓厚的面包");
    EXPECT_EQ(window->getLayer()->getNameLabel()->getString(), level(1).name);
    EXPECT_FALSE(window->getLayer()->getCharacterNode()->isVisible());
    EXPECT_NE(window->getLayer()->getPlayer(), nullptr);
    EXPECT_FLOAT_EQ(window->getLayer()->getMessageLabel()->getLineHeight(), 35.0f);
    shop()->setDailyTaste(2, 0);
    // Level 3 belongs to chef 2, whose taste was just set to 0. With no taste of the day the text
    // is the kind of dish alone.
    EXPECT_EQ(CFoodSelectWindowLayer::getBonusFoodMessage(3), "西点");
}

TEST_F(CFoodSelectWindowTest, BonusLabelsFollowTheChosenFood)
{
    haveAFood();
    const CFoodData bread = ordinaryFoods(1).front();
    const CFoodData cake = ordinaryFoods(2).front();
    const CFoodData rainbow = CDatabase::getFoodDatabase()->getRainbowFoodData(2);
    const CFoodData leaf = CDatabase::getFoodDatabase()->getWorldTreeLeafData();
    // A taste the bread dish lacks, so only the rainbow dish has it.
    std::uint32_t missingTaste = 1;
    // Starts at 1 because 0 stands for a day without taste. For a dish with tastes 1 and 2 it
    // stops at 3; the dish has to lack at least one.
    while (bread.hasTaste(static_cast<CFoodData::Taste>(missingTaste)))
        ++missingTaste;
    struct Case
    {
        const char* name;
        CFoodData food;
        std::uint32_t taste;
        bool category, tasteBonus;
    };
    // Level 1 favours bread, so the category bonus goes to the bread dish alone. The rainbow dish
    // is from category 2 and matches any taste, but not the absence of one. The cake row needs a
    // cake that lacks the chosen taste too.
    const Case kCases[] = {
        {"bread dish", bread, missingTaste, true, false},
        {"cake dish", cake, missingTaste, false, false},
        {"rainbow dish", rainbow, missingTaste, false, true},
        {"rainbow dish on a day without taste", rainbow, 0, false, false},
        {"world-tree leaf", leaf, missingTaste, false, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        shop()->setDailyTaste(1, c.taste);
        CFoodSelectWindow* window = open(1);
        ASSERT_NE(window, nullptr);
        CFoodSelectWindowLayer* layer = window->getLayer();
        // Nothing is chosen yet, so the trip cannot be started and the card shows no picture.
        EXPECT_FALSE(layer->getStartButton()->isEnabled());
        EXPECT_FALSE(layer->getFoodImage()->isVisible());
        window->selectFood(c.food);
        EXPECT_EQ(layer->getCategoryBonusLabel()->isVisible(), c.category);
        EXPECT_EQ(layer->getTasteBonusLabel()->isVisible(), c.tasteBonus);
        EXPECT_TRUE(layer->getFoodImage()->isVisible());
        EXPECT_TRUE(layer->getStartButton()->isEnabled());
        // A single blank, not an empty string, takes the place of the button's text once the
        // picture is there.
        EXPECT_EQ(layer->getFoodButton()->getTitleForState(e2d::extension::Control::State::NORMAL), " ");
        window->onStartButtonPushed();
        ASSERT_EQ(started_.size(), 1u);
        EXPECT_EQ(started_.front(), std::make_pair(1u, c.food.id));
        // Emptied so that the count of one applies to each case by itself.
        started_.clear();
        window->removeFromParent();
    }
}

TEST_F(CFoodSelectWindowTest, FoodButtonOpensTheCookMenuToTakeADish)
{
    haveAFood();
    // Level 3 belongs to the chef of category 2, and the menu has to open on that category.
    CFoodSelectWindow* window = open(3);
    ASSERT_NE(window, nullptr);
    window->onFoodButtonPushed();
    // The menu hangs on the window, but its owner is the scene below, as checked further down.
    std::vector<CCookMenu*> menus = childrenOf<CCookMenu>(window);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.front()->getKind(), CCookMenu::Kind::Take);
    EXPECT_EQ(menus.front()->getCategory(), 2u);
    EXPECT_EQ(menus.front()->getOwnerScene(), scene_);
    // Shown once it has slid in.
    frames(20);
    EXPECT_TRUE(menus.front()->isShown());
}

TEST_F(CFoodSelectWindowTest, TutorialLeadsFromTheFoodButtonToStart)
{
    // Without a dish the talk would come first and the tutorial would wait for it.
    haveAFood();
    user()->setTutorialShown(17, false);
    user()->setTutorialShown(20, false);
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, false);
    CFoodSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    answerTutorial();
    CFoodSelectWindowLayer* layer = window->getLayer();
    EXPECT_TRUE(user()->isTutorialShown(17));
    // The second step stays due until a dish has been chosen.
    EXPECT_FALSE(user()->isTutorialShown(20));
    EXPECT_FALSE(layer->getCloseButton()->isEnabled());
    EXPECT_TRUE(layer->getFoodButton()->isEnabled());
    expectArrowOn(scene_, layer->getFoodButton());

    // What the cook menu's choice does.
    window->selectFood(ordinaryFoods(1).front());
    // Choosing a dish does not advance the tutorial by itself; this call finds one chosen and goes
    // on to step 20.
    window->checkTutorial();
    answerTutorial();
    EXPECT_TRUE(user()->isTutorialShown(20));
    // The choice is locked now, which leaves start as the way on.
    EXPECT_FALSE(layer->getFoodButton()->isEnabled());
    // The chosen dish stays on the disabled button's face, drawn over it, until the start.
    const e2d::Node* face =
        layer->getFoodButton()->getBackgroundSpriteForState(e2d::extension::Control::State::DISABLED);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(layer->getFoodImage()->isVisible());
    EXPECT_GT(layer->getFoodImage()->getLocalZOrder(), face->getLocalZOrder());
    expectArrowOn(scene_, layer->getStartButton());
    // Until the opening tutorial ends a touch outside leaves the window open.
    EXPECT_FALSE(closesOnOutsideTap(window));
}

TEST_F(CFoodSelectWindowTest, OutOfFoodThePlayerTakesTheWorldTreeLeaf)
{
    user()->setName("阿宝");
    // Guards the premise: if the fixture ever supplied a dish, no talk would appear and the rest
    // would fail for the wrong reason.
    ASSERT_TRUE(rules()->isOutOfFood());
    CFoodSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CTalkWindow* talk = talkIn(scene_);
    ASSERT_NE(talk, nullptr);
    ASSERT_EQ(talk->getUnits().size(), 2u);
    // The player is the speaker, under the name set above.
    EXPECT_EQ(talk->getUnits()[0].name, "阿宝");
    EXPECT_EQ(talk->getUnits()[0].text, "……咦？\n好像没有能够带着的料理。");
    EXPECT_EQ(talk->getUnits()[1].text, "嗯～……使用在市场捡到的\n世界树之叶也没关系吗？");
    // Start waits off the screen until the talk hands over the leaf.
    EXPECT_FALSE(window->getLayer()->getStartButton()->isEnabled());
    EXPECT_FALSE(window->getLayer()->getStartButton()->isVisible());
    // One press need not finish a page, so the button is pressed up to 8 times with a second
    // between. The talk is looked up anew before each press, because the pointer must not be used
    // once the talk has closed.
    for (int i = 0; i < 8 && talkIn(scene_) != nullptr; ++i)
    {
        talk->getLayer()->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        frames(60);
    }
    EXPECT_EQ(talkIn(scene_), nullptr);
    // The leaf is chosen by the end of the talk; the test never calls selectFood.
    EXPECT_EQ(window->getFood().id, CDatabaseFood::kWorldTreeLeafId);
    EXPECT_TRUE(window->getLayer()->getStartButton()->isEnabled());
    EXPECT_TRUE(window->getLayer()->getStartButton()->isVisible());
    // The leaf shows in the middle of the food card, as part of the card's button.
    e2d::Sprite* leaf = window->getLayer()->getFoodImage();
    e2d::extension::ControlButton* card = window->getLayer()->getFoodButton();
    EXPECT_TRUE(leaf->isVisible());
    // The two points are given in different spaces, the centre in the card's own and the leaf's
    // position in its parent's. Both are converted to world space before they are compared.
    const e2d::Vec2 centre = card->convertToWorldSpace(
        e2d::Vec2(card->getContentSize().width / 2.0f, card->getContentSize().height / 2.0f));
    const e2d::Vec2 at = leaf->getParent()->convertToWorldSpace(leaf->getPosition());
    EXPECT_NEAR(at.x, centre.x, 0.5f);
    EXPECT_NEAR(at.y, centre.y, 0.5f);
}

// A tutorial due when the window opens out of food waits for the talk: one talk at a time, so no
// two shades lie over the window.
TEST_F(CFoodSelectWindowTest, OutOfFoodTheTutorialFollowsTheTalk)
{
    ASSERT_TRUE(rules()->isOutOfFood());
    user()->setTutorialShown(17, false);
    CFoodSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CTalkWindow* talk = talkIn(scene_);
    ASSERT_NE(talk, nullptr);
    // The flag is set when the tutorial begins, so it stays clear while the talk is open.
    EXPECT_FALSE(user()->isTutorialShown(17));
    EXPECT_EQ(childrenOf<CEventScreen>(scene_).size(), 0u);
    for (int i = 0; i < 8 && talkIn(scene_) != nullptr; ++i)
    {
        talk->getLayer()->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        frames(60);
    }
    ASSERT_EQ(talkIn(scene_), nullptr);
    // The test does not call checkTutorial here: closing the talk has to start the waiting
    // tutorial by itself.
    EXPECT_TRUE(user()->isTutorialShown(17));
    EXPECT_EQ(window->getFood().id, CDatabaseFood::kWorldTreeLeafId);
}

} // namespace
