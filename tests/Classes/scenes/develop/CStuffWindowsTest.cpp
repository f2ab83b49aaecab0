/*
 * Tests the two ingredient windows on their own, added straight to the fixture's scene instead of
 * being opened by a development. A window is created, given its shop category or kind by setup(),
 * added, shown and left to settle; only then are its layer's rows and cells read. Row data comes
 * from getStuffs(), while what the player sees comes from the table's cells, and the tests compare
 * the two. Saved friendship, stock and tutorial flags are set before setup(), as they decide which
 * rows are listed, locked or covered. Taps on rows and tabs mostly go to the layer's handlers
 * directly.
 */
#include "scenes/develop/CBasicStuffWindow.h"

#include "Classes/scenes/develop/DevelopFixture.h"
#include "scenes/develop/CBasicStuffCell.h"
#include "scenes/develop/CNeoStuffCell.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using CStuffWindowsTest = DevelopTest;

// Keeps one entry for each index, so positions match the rows. An entry is null where the table
// has no cell for the row or the cell is of another type, and callers have to check for that.
template <class Cell, class Layer> std::vector<Cell*> cellsOf(Layer* layer, std::size_t count)
{
    std::vector<Cell*> cells;
    for (std::size_t i = 0; i < count; ++i)
        cells.push_back(dynamic_cast<Cell*>(layer->getTableView()->cellAtIndex(static_cast<std::int64_t>(i))));
    return cells;
}

// Locked ingredients stay in the list in table order, but hidden behind a cover, a black icon and
// a masked name until the chef's friendship reaches their condition.
TEST_F(CStuffWindowsTest, BasicIngredientsOpenWithTheChefsFriendship)
{
    // Adds only what is missing to reach 3: from 1 it adds 2. The assertion below stops the test
    // if the starting value does not lead to exactly 3.
    shop()->addFriendship(1, 3 - rules()->getFriendship(1));
    ASSERT_EQ(rules()->getFriendship(1), 3u);
    CBasicStuffWindow* window = CBasicStuffWindow::create();
    ASSERT_NE(window, nullptr);
    window->setup(1);
    scene_->addChild(window);
    window->show();
    settle();
    CBasicStuffWindowLayer* layer = window->getLayer();
    // The marks are children with tags 0 to 9, so friendship 3 shows tags 0, 1 and 2.
    for (int tag = 0; tag < 10; ++tag)
        EXPECT_EQ(layer->getFriendshipNode()->getChildByTag(tag)->isVisible(), tag < 3) << tag;
    const std::vector<CBasicStuffData>& rows = layer->getStuffs();
    const std::vector<CBasicStuffData> table = CDatabase::getBasicStuffDatabase()->getDataWithShopCategory(1);
    ASSERT_EQ(rows.size(), table.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].id, table[i].id) << "table order";
    // Without at least one locked row the locked branch would never be tested, so the loop records
    // that it met one.
    bool sawLocked = false;
    for (CBasicStuffCell* cell : cellsOf<CBasicStuffCell>(layer, rows.size()))
    {
        ASSERT_NE(cell, nullptr);
        const CBasicStuffData& stuff = cell->getData();
        SCOPED_TRACE(stuff.id);
        // The condition is the friendship needed, and meeting it is enough: 3 is open, 4 is
        // locked.
        const bool locked = stuff.condition > 3;
        sawLocked = sawLocked || locked;
        CBasicStuffNode* node = cell->getNode();
        EXPECT_EQ(cell->isSelectable(), !locked);
        EXPECT_EQ(node->getCover()->isVisible(), locked);
        EXPECT_EQ(node->getLockNode()->isVisible(), locked);
        EXPECT_EQ(node->getNameLabel()->getString(), locked ? "?????" : stuff.name);
        // White leaves the icon's own colours as they are, black turns it into a silhouette.
        EXPECT_EQ(node->getIcon()->getColor(), locked ? e2d::Color3B(0, 0, 0) : e2d::Color3B(255, 255, 255));
        if (locked)
        {
            // The lock shows the friendship needed in the same way as the window's own marks: a
            // condition of 5 shows tags 0 to 4.
            e2d::Node* marks = node->getLockNode()->getChildByTag(1);
            for (int tag = 0; tag < 10; ++tag)
                EXPECT_EQ(marks->getChildByTag(tag)->isVisible(), static_cast<std::uint32_t>(tag) < stuff.condition);
        }
        // A locked row shows no pressed cover and ignores taps.
        layer->tableCellUnhighlight(layer->getTableView(), cell);
        EXPECT_EQ(node->getCover()->isVisible(), locked);
    }
    EXPECT_TRUE(sawLocked);
    std::uint32_t picked = 0;
    window->setSelectCallback([&picked](const CBasicStuffData& stuff) { picked = stuff.id; });
    // One touch on an open row both reports its data to the callback and closes the window, so
    // close() is not called here.
    layer->tableCellTouched(layer->getTableView(), layer->getTableView()->cellAtIndex(0));
    EXPECT_EQ(picked, rows[0].id);
    settle();
    EXPECT_EQ(childOf<CBasicStuffWindow>(scene_), nullptr) << "scaled away and removed";
}

// The tutorial's bar on ingredient 2 differs from the friendship lock: the row cannot be selected,
// yet it has no cover to show it.
TEST_F(CStuffWindowsTest, DuringTheOpeningTutorialTheSecondIngredientIsInertAndTheWindowStays)
{
    // Clears the flags 0 to 40 and then sets only 5, which leaves the tutorial unfinished whatever
    // the fixture had set before.
    for (std::uint32_t tutorial = 0; tutorial <= 40; ++tutorial)
        user()->setTutorialShown(tutorial, false);
    user()->setTutorialShown(5, true);
    ASSERT_FALSE(rules()->isTutorialCompleted());
    CBasicStuffWindow* window = CBasicStuffWindow::create();
    ASSERT_NE(window, nullptr);
    window->setup(1);
    scene_->addChild(window);
    window->show();
    settle();
    CBasicStuffWindowLayer* layer = window->getLayer();
    for (CBasicStuffCell* cell : cellsOf<CBasicStuffCell>(layer, layer->getStuffs().size()))
    {
        if (cell->getData().id == 2)
        {
            EXPECT_FALSE(cell->isSelectable());
            EXPECT_FALSE(cell->getNode()->getCover()->isVisible()) << "not covered";
        }
    }
    // The tutorial's step on the list holds the window: its close disabled, a hint on a row.
    layer->tutorialControl();
    // Begin and end together make a whole tap, placed low on the screen outside the window.
    touchAt(Touch::Begin, e2d::Vec2(320.0f, 20.0f));
    touchAt(Touch::End, e2d::Vec2(320.0f, 20.0f));
    settle();
    EXPECT_EQ(window->getParent(), scene_) << "a touch outside does not close it";
    window->close();
    settle();
}

// The same window serves two kinds. Choosing lists what was ever obtained, even if used up, and
// covers what cannot be taken; browsing lists the whole category, with placeholders for what was
// never found, and nothing in it can be chosen.
TEST_F(CStuffWindowsTest, ChoosingListsObtainedIngredientsAndBrowsingListsAllInNumberOrder)
{
    std::vector<CNeoStuffData> vegetables =
        CDatabase::getNeoStuffDatabase()->getDataWithCategory(CNeoStuffData::kCategoryVegetable);
    // Two are obtained below, so a third is needed for browsing to have a row that was never
    // found.
    ASSERT_GE(vegetables.size(), 3u);
    // Sorted as the window sorts, which puts the two obtained ones at the top of the browsing
    // list, where the table has cells for them.
    std::sort(vegetables.begin(), vegetables.end(), [](const CNeoStuffData& a, const CNeoStuffData& b) { return a.no < b.no; });
    const std::uint32_t inStock = vegetables[0].id;
    const std::uint32_t usedUp = vegetables[1].id;
    stock(inStock, 2);
    // With a count of 0 the fixture still adds 1 to the total ever obtained but nothing to the
    // stock, which makes an ingredient that is known and used up.
    stock(usedUp, 0);
    ASSERT_TRUE(stuffs()->isObtained(usedUp));
    struct Case
    {
        const char* name;
        CNeoStuffWindow::Kind kind;
        std::size_t rows;
    };
    const Case cases[] = {{"choose", CNeoStuffWindow::Kind::Choose, 2}, {"browse", CNeoStuffWindow::Kind::Browse, vegetables.size()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNeoStuffWindow* window = CNeoStuffWindow::create();
        ASSERT_NE(window, nullptr);
        window->setup(c.kind);
        scene_->addChild(window);
        window->show();
        settle();
        CNeoStuffWindowLayer* layer = window->getLayer();
        ASSERT_EQ(layer->getStuffs().size(), c.rows);
        ASSERT_NE(layer->getStatusLabel(), nullptr);
        EXPECT_FALSE(layer->getStatusLabel()->isVisible());
        // Strictly less, so a number appearing twice would fail as well as a wrong order.
        for (std::size_t i = 1; i < c.rows; ++i)
            EXPECT_LT(layer->getStuffs()[i - 1].no, layer->getStuffs()[i].no);
        // The rows in view (the table makes cells for those only).
        for (CNeoStuffCell* cell : cellsOf<CNeoStuffCell>(layer, c.rows))
        {
            if (cell == nullptr)
                continue;
            const std::uint32_t id = cell->getData().id;
            SCOPED_TRACE(id);
            CNeoStuffNode* node = cell->getNode();
            if (c.kind == CNeoStuffWindow::Kind::Choose)
            {
                // The used-up ingredient keeps its row but is covered and cannot be chosen, and
                // its stock is written in red.
                EXPECT_EQ(cell->isEnabled(), id == inStock);
                EXPECT_EQ(node->getCover()->isVisible(), id != inStock);
                EXPECT_EQ(node->getStockLabel()->getColor(),
                          id == usedUp ? e2d::Color3B(180, 0, 0) : e2d::Color3B(0, 0, 0));
                continue;
            }
            // Browsing is for reading only: rows are off, but without the cover that marks an
            // ingredient as unavailable in the choosing list.
            EXPECT_FALSE(cell->isEnabled());
            EXPECT_FALSE(node->getCover()->isVisible());
            if (!stuffs()->isObtained(id))
            {
                EXPECT_EQ(node->getNameLabel()->getString(), "？？？");
                EXPECT_EQ(node->getDungeonLabel()->getString(), "入手地 ：？？？？？");
                EXPECT_EQ(node->getTextLabel()->getString(), "还没有发现过。");
            }
        }
        // The current tab is off; another tab switches the category and keeps the kind.
        auto tab = [&](int tag) { return dynamic_cast<e2d::extension::ControlButton*>(layer->getCategoryNode()->getChildByTag(tag)); };
        EXPECT_FALSE(tab(1)->isEnabled());
        layer->onCategoryButtonPushed(tab(4), e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        EXPECT_TRUE(tab(1)->isEnabled());
        EXPECT_FALSE(tab(4)->isEnabled());
        // Switching the tab rebuilds the list, and losing the kind there would turn the book into
        // a choosing list.
        EXPECT_EQ(layer->getKind(), static_cast<std::uint32_t>(c.kind));
        // Nothing of the last category was ever found: the choosing list says so, the book lists
        // every ingredient of it.
        const bool choosing = c.kind == CNeoStuffWindow::Kind::Choose;
        EXPECT_EQ(layer->getStuffs().empty(), choosing);
        EXPECT_EQ(layer->getStatusLabel()->isVisible(), choosing);
        if (choosing)
        {
            EXPECT_EQ(layer->getStatusLabel()->getString(), "这一类的食材还没有找到。\n去【进货】收集吧！");
        }
        // Closed inside the loop, so the second kind opens on a scene without the first window.
        window->close();
        settle();
    }
}

// The chosen tab is a disabled button, so its title colour is the one of the disabled state. It
// has to be the layout's colour again even after the tab was tinted while another one was chosen.
TEST_F(CStuffWindowsTest, AChosenTabShowsItsLayoutsTitleColourAgainAfterAnotherTabWasChosen)
{
    using State = e2d::extension::Control::State;
    // The tabs' title colour in the layout, and the darker one of the tabs not chosen.
    const e2d::Color3B layoutTitle(150, 80, 30);
    const e2d::Color3B tinted(90, 52, 28);
    CNeoStuffWindow* window = CNeoStuffWindow::create();
    ASSERT_NE(window, nullptr);
    window->setup(CNeoStuffWindow::Kind::Browse);
    scene_->addChild(window);
    window->show();
    settle();
    CNeoStuffWindowLayer* layer = window->getLayer();
    auto tab = [&](int tag) {
        return dynamic_cast<e2d::extension::ControlButton*>(layer->getCategoryNode()->getChildByTag(tag));
    };
    auto shownTitle = [](e2d::extension::ControlButton* button) { return button->getTitleLabel()->getColor(); };
    // Tab 1 is the chosen one on opening. Going to 2 tints tab 1, and going back to 1 shows
    // whether its colour returns.
    for (int tag : {2, 1})
    {
        SCOPED_TRACE(tag);
        layer->onCategoryButtonPushed(tab(tag), e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        // Gives the other tab of the pair: 1 for 2, and 2 for 1.
        const int other = 3 - tag;
        // The two state checks come first, as the colours below only mean something if the chosen
        // tab is really the disabled one.
        ASSERT_FALSE(tab(tag)->isEnabled());
        ASSERT_EQ(tab(tag)->getState(), State::DISABLED);
        EXPECT_EQ(shownTitle(tab(tag)), layoutTitle);
        EXPECT_EQ(shownTitle(tab(other)), tinted);
    }
    window->close();
    settle();
}

} // namespace
