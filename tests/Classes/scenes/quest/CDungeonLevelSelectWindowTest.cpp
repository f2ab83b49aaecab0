/*
 * Checks the window that lists the levels of one chef's dungeon and reports the one the player
 * picks. Rank, balloon, stock and tutorial flags are set before the window opens, and the tests
 * then read the cells through the layer's table view. Picks arrive through the window's callback
 * and collect in the fixture. Table handlers and arrow handlers are called directly, while the
 * closing tests go through a touch outside the window.
 */
#include "scenes/quest/select/CDungeonLevelSelectWindow.h"

#include "Classes/scenes/quest/QuestFixture.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "scenes/quest/select/CDungeonLevelCell.h"
#include "scenes/quest/window/CStaminaHealWindow.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <vector>

namespace {

class CDungeonLevelSelectWindowTest : public QuestTest
{
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        // Rank 6 leaves level 1 open and level 2, which needs 7, locked. Tests that need another
        // rank set it again before opening.
        user()->setRank(6);
    }

    // Opens the window for a chef and waits until it has settled, so cells and messages can be
    // read at once. Null if creation failed.
    CDungeonLevelSelectWindow* open(std::uint32_t chefId)
    {
        CDungeonLevelSelectWindow* window = CDungeonLevelSelectWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        scene_->addChild(window);
        window->setup(chef(chefId));
        // Records ids of accepted levels; a refused touch leaves the list as it was.
        window->setCallback([this](const CDungeonData& level) { chosen_.push_back(level.id); });
        window->show();
        settle();
        return window;
    }

    // Row 0 is the chef's first level. The result is null if the table holds no level cell at that
    // row, so callers assert on it.
    static CDungeonLevelCell* cell(CDungeonLevelSelectWindow* window, std::int64_t index)
    {
        return dynamic_cast<CDungeonLevelCell*>(window->getLayer()->getTableView()->cellAtIndex(index));
    }

    // Grows with each accepted pick within one test.
    std::vector<std::uint32_t> chosen_;
};

TEST_F(CDungeonLevelSelectWindowTest, LevelsAboveTheRankAreLockedAndCannotBeChosen)
{
    setBalloon(3, 2);
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CDungeonLevelSelectWindowLayer* layer = window->getLayer();
    // Locked levels are listed too, not filtered out.
    ASSERT_EQ(layer->getLevels().size(), 2u);
    EXPECT_EQ(layer->getNameLabel()->getString(), chef(1).dungeonName);

    // From here on this local hides the helper of the same name, so the test cannot open a second
    // window.
    CDungeonLevelCell* open = cell(window, 0);
    CDungeonLevelCell* locked = cell(window, 1);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(open->isSelectable());
    EXPECT_EQ(open->getNode()->getNameLabel()->getString(), level(1).name);
    // The cost of 5 stamina is shown as a deduction, with its minus sign.
    EXPECT_EQ(open->getNode()->getStaminaLabel()->getString(), "-5");
    EXPECT_FALSE(open->getNode()->getLockedLabel()->isVisible());
    EXPECT_TRUE(open->getNode()->getItemNode()->isVisible());

    // Level 2 opens at rank 7.
    EXPECT_FALSE(locked->isSelectable());
    // A locked cell gives nothing away: name, cost and stamina turn to question marks and the
    // ingredients disappear.
    EXPECT_EQ(locked->getNode()->getLockedLabel()->getString(), "现在还不能去");
    EXPECT_TRUE(locked->getNode()->getLockedLabel()->isVisible());
    EXPECT_EQ(locked->getNode()->getNameLabel()->getString(), "？？？");
    EXPECT_EQ(locked->getNode()->getCostLabel()->getString(), "???");
    EXPECT_EQ(locked->getNode()->getStaminaLabel()->getString(), "???");
    EXPECT_FALSE(locked->getNode()->getItemNode()->isVisible());
    EXPECT_EQ(locked->getNode()->getCover()->getOpacity(), 64);

    // Calling the handler directly passes by whatever the table does with touches, so the handler
    // itself has to refuse a locked cell.
    layer->tableCellTouched(layer->getTableView(), locked);
    layer->tableCellHighlight(layer->getTableView(), locked);
    EXPECT_TRUE(chosen_.empty());
    EXPECT_TRUE(locked->getNode()->getCover()->isVisible()) << "a locked cover stays as it is";
    // On an open cell the cover is the pressed state, shown on highlight and taken away on
    // unhighlight. On a locked cell it is permanent.
    layer->tableCellHighlight(layer->getTableView(), open);
    EXPECT_TRUE(open->getNode()->getCover()->isVisible());
    layer->tableCellUnhighlight(layer->getTableView(), open);
    EXPECT_FALSE(open->getNode()->getCover()->isVisible());
    layer->tableCellTouched(layer->getTableView(), open);
    // The list holds one entry after both touches, which also confirms that the locked one added
    // nothing.
    EXPECT_EQ(chosen_, std::vector<std::uint32_t>{1});

    // A locked cell's node shown for an open level again takes the layout's colours back.
    CDungeonLevelNode* reused = locked->getNode();
    // The colours have to differ first, or the comparisons after the second setup would pass
    // without any reset.
    ASSERT_NE(reused->getCostLabel()->getColor(), open->getNode()->getCostLabel()->getColor());
    // The same node now shows level 1 after level 2. Whatever the locked look changed has to be
    // undone by setup, since nodes are reused.
    reused->setup(level(1));
    EXPECT_EQ(reused->getCostLabel()->getColor(), open->getNode()->getCostLabel()->getColor());
    EXPECT_EQ(reused->getStaminaLabel()->getColor(), open->getNode()->getStaminaLabel()->getColor());
}

TEST_F(CDungeonLevelSelectWindowTest, CostShowsTheBalloonDiscountWithCommas)
{
    // At rank 7 level 2 is open; below that its cost would read as question marks.
    user()->setRank(7);
    setBalloon(3, 2);
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CDungeonLevelCell* second = cell(window, 1);
    ASSERT_NE(second, nullptr);
    // 2000 less 10 %.
    EXPECT_EQ(second->getNode()->getCostLabel()->getString(), "-1,800G");
}

TEST_F(CDungeonLevelSelectWindowTest, IngredientIconsShowWhatThePlayerHas)
{
    std::vector<CNeoStuffData> stuffs = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(1);
    ASSERT_EQ(stuffs.size(), 5u);
    // The icon slots follow this number, so after sorting, index i in the list matches slot i in
    // the cell. The stable sort keeps database order among equal numbers.
    std::stable_sort(stuffs.begin(), stuffs.end(),
                     [](const CNeoStuffData& a, const CNeoStuffData& b) { return a.no < b.no; });
    // The first never obtained, the second obtained and used up, the third with 3 in stock.
    QuestTest::stuffs()->addObtainedTotal(stuffs[1].id, 1);
    // The local list hides the fixture's accessor of the same name, hence the qualified call.
    // Total obtained and current stock are separate counters: the total decides whether the
    // picture is revealed, the stock what the label says.
    QuestTest::stuffs()->addObtainedTotal(stuffs[2].id, 3);
    QuestTest::stuffs()->addStock(stuffs[2].id, 3);
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CDungeonLevelCell* first = cell(window, 0);
    ASSERT_NE(first, nullptr);
    struct Case
    {
        const char* name;
        std::size_t slot;
        bool label;
        const char* stock;
        const char* font;
        e2d::Color3B colour;
        std::uint8_t opacity;
    };
    // Never obtained gives a black picture at opacity 200 without a label. Obtained but used up
    // shows the full picture with a 0 in its own font, so the two states cannot be confused.
    const Case kCases[] = {
        {"never", 0, false, "", "", e2d::Color3B(0, 0, 0), 200},
        {"stock 0", 1, true, "0", "norascii8x8r.fnt", e2d::Color3B(255, 255, 255), 255},
        {"stock 3", 2, true, "3", "norascii8x8.fnt", e2d::Color3B(255, 255, 255), 255},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const CStuffIcon& icon = first->getNode()->getStuffIcon(c.slot);
        ASSERT_NE(icon.picture, nullptr);
        ASSERT_NE(icon.stockLabel, nullptr);
        EXPECT_EQ(icon.stockLabel->isVisible(), c.label);
        // Text and font are checked only where the label shows; for a hidden label the empty
        // strings in the table are mere fillers.
        if (c.label)
        {
            EXPECT_EQ(icon.stockLabel->getString(), c.stock);
            EXPECT_EQ(icon.stockLabel->getBMFontFilePath(), c.font);
        }
        EXPECT_EQ(icon.picture->getColor(), c.colour);
        EXPECT_EQ(icon.picture->getOpacity(), c.opacity);
    }
}

TEST_F(CDungeonLevelSelectWindowTest, ASixthIngredientIsSkipped)
{
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CDungeonLevelCell* first = cell(window, 0);
    ASSERT_NE(first, nullptr);
    std::vector<CNeoStuffData> six = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(1);
    // This dungeon has just five ingredients, so one is borrowed from another dungeon to get a
    // list longer than the slots.
    six.push_back(CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(3).front());
    ASSERT_EQ(six.size(), 6u);
    // Given the list directly, since the database would not supply six for this level.
    first->getNode()->setupStuffs(1, six);
    // The first five slots still have to be filled; the surplus entry is dropped without
    // disturbing them.
    for (std::size_t i = 0; i < CDungeonLevelNode::kStuffSlots; ++i)
        EXPECT_NE(first->getNode()->getStuffIcon(i).picture, nullptr) << i;
}

TEST_F(CDungeonLevelSelectWindowTest, ArrowsSwitchChefsRoundTheOpenShops)
{
    struct Case
    {
        const char* name;
        std::uint32_t rank;
        bool arrows;
    };
    // Rank 1 opens one shop, so there is nothing to switch to and both arrows stay hidden. Rank 2
    // opens the second.
    for (const Case& c : {Case{"one shop", 1, false}, Case{"two shops", 2, true}})
    {
        SCOPED_TRACE(c.name);
        user()->setRank(c.rank);
        CDungeonLevelSelectWindow* window = open(1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getLayer()->getRightNode()->isVisible(), c.arrows);
        EXPECT_EQ(window->getLayer()->getLeftNode()->isVisible(), c.arrows);
        // Removed so that the next case starts with a single window on the scene.
        window->removeFromParent();
    }
    // The rank is still 2 from the last case, so the ring holds chefs 1 and 2. Right from 2 wraps
    // to 1, and left from 1 wraps back to 2.
    CDungeonLevelSelectWindow* window = open(2);
    ASSERT_NE(window, nullptr);
    window->onRightButtonPushed();
    EXPECT_EQ(window->getShopCategory(), 1u);
    // The list has to be reloaded along with the chef: chef 1 begins with level 1, chef 2 with
    // level 3.
    EXPECT_EQ(window->getLayer()->getLevels().front().id, 1u);
    window->onLeftButtonPushed();
    EXPECT_EQ(window->getShopCategory(), 2u);
    EXPECT_EQ(window->getLayer()->getLevels().front().id, 3u);
}

TEST_F(CDungeonLevelSelectWindowTest, ArrowsHideWhileAWindowStandsOverIt)
{
    // The heal window is narrower: the arrows would show slivers at its sides.
    user()->setRank(2);
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    CStaminaHealWindow* heal = CStaminaHealWindow::create();
    ASSERT_NE(heal, nullptr);
    scene_->addChild(heal);
    // The arrows are updated as frames run, not at the moment the other window is added or
    // removed, so a frame is needed after each change.
    frames(1);
    EXPECT_FALSE(window->getLayer()->getRightNode()->isVisible());
    EXPECT_FALSE(window->getLayer()->getLeftNode()->isVisible());
    heal->removeFromParent();
    frames(1);
    EXPECT_TRUE(window->getLayer()->getRightNode()->isVisible());
    EXPECT_TRUE(window->getLayer()->getLeftNode()->isVisible());
}

TEST_F(CDungeonLevelSelectWindowTest, TutorialPointsAtTheFirstLevelAndKeepsTheWindowOpen)
{
    // Clearing this flag makes the window's own tutorial due; the second flag puts the player back
    // inside the opening tutorial, which is what holds the window open.
    user()->setTutorialShown(16, false);
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, false);
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    // The tutorial's text comes first; its OK runs the arrow.
    ASSERT_EQ(messages_.size(), 1u);
    messages_.front()->onCancelButtonPushed();
    settle();
    // With the close button off and outside touches ignored, picking a level is the way on.
    EXPECT_FALSE(window->getLayer()->getCloseButton()->isEnabled());
    expectArrowOn(scene_, cell(window, 0));
    // Before the opening tutorial ends a touch outside leaves the window open.
    EXPECT_FALSE(closesOnOutsideTap(window));
}

TEST_F(CDungeonLevelSelectWindowTest, AChefWithoutADungeonListsNothingAndPointsNowhere)
{
    user()->setTutorialShown(16, false);
    CMainCharacterData stranger = chef(1);
    // No level belongs to this dungeon number, so the list comes out empty. The altered copy is
    // also why the helper, which takes a chef id, is not used.
    stranger.dungeonNo = 99;
    CDungeonLevelSelectWindow* window = CDungeonLevelSelectWindow::create();
    ASSERT_NE(window, nullptr);
    scene_->addChild(window);
    window->setup(stranger);
    window->show();
    settle();
    EXPECT_TRUE(window->getLayer()->getLevels().empty());
    // The text appears even with an empty list; it is the arrow step after it that has no cell to
    // point at.
    ASSERT_EQ(messages_.size(), 1u);
    messages_.front()->onCancelButtonPushed();
    settle();
    EXPECT_FALSE(arrowShown(scene_));
}

TEST_F(CDungeonLevelSelectWindowTest, ATouchOutsideClosesOnceTheOpeningTutorialIsDone)
{
    CDungeonLevelSelectWindow* window = open(1);
    ASSERT_NE(window, nullptr);
    // The counterpart of the tutorial test: the flag is not cleared here, and the same touch now
    // closes the window.
    EXPECT_TRUE(closesOnOutsideTap(window));
}

} // namespace
