/*
 * Checks the punyon list window from the database down to the single cell. The first test opens
 * the window, compares the layer's list with the rows the database gives for dungeon kind 1, then
 * feeds those rows one after another to a single cell. The second builds a cell for each punyon
 * and compares the label boxes with the card's box.
 */
#include "cockpit/book/CPunyonListWindow.h"

#include "Classes/cockpit/food/CookMenuFixture.h"
#include "cockpit/book/CPunyonListCell.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

using CPunyonListWindowTest = CookMenuTest;

TEST_F(CPunyonListWindowTest, ListsTheKindsPunyonsAndCellsHoldTheirRow)
{
    CPunyonListWindow* window = CPunyonListWindow::create();
    ASSERT_NE(window, nullptr);
    window->setup();
    scene_->addChild(window);
    window->show();
    settle();
    CPunyonListWindowLayer* layer = window->getLayer();
    // setup() was called without a kind, so this also pins down that the window starts on kind 1.
    const std::vector<CPunyonData> expected = CDatabase::getPunyonDatabase()->getDataWithDungeonKind(1);
    // Equal sizes are asserted, not just expected, because the loop below indexes both lists by
    // the same row.
    ASSERT_EQ(layer->getPunyons().size(), expected.size());
    ASSERT_FALSE(expected.empty());
    e2d::extension::TableView* table = layer->getTableView();
    EXPECT_EQ(layer->numberOfCellsInTableView(table), static_cast<std::int64_t>(expected.size()));

    // A cell taken again for another row shows that row.
    auto* cell = dynamic_cast<CPunyonListCell*>(layer->tableCellAtIndex(table, 0));
    ASSERT_NE(cell, nullptr);
    // The extra reference keeps the cell alive for the whole loop; only EXPECTs stand before the
    // release, so a failure cannot skip it.
    cell->retain();
    for (std::size_t row = 0; row < expected.size(); ++row)
    {
        SCOPED_TRACE(row);
        cell->setPunyon(layer->getPunyons()[row]);
        EXPECT_EQ(cell->getPunyon().id, expected[row].id);
        EXPECT_EQ(cell->getNode()->getNameLabel()->getString(), expected[row].name);
        EXPECT_EQ(cell->getNode()->getTextLabel()->getString(), expected[row].text);
    }
    cell->release();

    // A kind with no punyons: an empty table.
    layer->setup(99);
    EXPECT_EQ(layer->numberOfCellsInTableView(table), 0);
}

// Every punyon's name and description stay inside its cell's card, the text below the name; so does
// a longer name over a description of two full lines.
TEST_F(CPunyonListWindowTest, EveryCellsNameAndTextFitItsCard)
{
    std::vector<CPunyonData> punyons = CDatabase::getPunyonDatabase()->getAllData();
    ASSERT_FALSE(punyons.empty());
    CPunyonData longest = punyons.front();
    longest.name = "森林深处的大个子噗哟哟";
    longest.text = "在平原的草丛里蹦蹦跳跳，闻到面包的香味\n就会凑过来。据说吃饱了会变成粉红色。";
    punyons.push_back(longest);
    // Iterating by reference matters: the last entry, the made-up one, is recognised below by its
    // address.
    for (const CPunyonData& punyon : punyons)
    {
        SCOPED_TRACE(punyon.name + " / " + punyon.text);
        CPunyonListCell* cell = CPunyonListCell::create();
        ASSERT_NE(cell, nullptr);
        cell->setPunyon(punyon);
        CPunyonListNode* node = cell->getNode();
        const e2d::Rect card = node->getBackground()->getBoundingBox();
        const e2d::Rect name = node->getNameLabel()->getBoundingBox();
        const e2d::Rect text = node->getTextLabel()->getBoundingBox();
        for (const e2d::Rect& box : {name, text})
        {
            EXPECT_GE(box.getMinX(), card.getMinX());
            EXPECT_LE(box.getMaxX(), card.getMaxX()) << box.size.width;
            EXPECT_GE(box.getMinY(), card.getMinY()) << box.size.height;
            EXPECT_LE(box.getMaxY(), card.getMaxY());
        }
        EXPECT_LE(text.getMaxY(), name.getMinY());
        if (&punyon == &punyons.back())
        {
            // One line is about 1.0 line heights and two about 2.0, so 1.5 proves the long sample
            // really took two.
            EXPECT_GT(text.size.height, node->getTextLabel()->getLineHeight() * 1.5f) << "two lines";
        }
    }
}

} // namespace
