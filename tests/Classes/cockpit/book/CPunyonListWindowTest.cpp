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
    const std::vector<CPunyonData> expected = CDatabase::getPunyonDatabase()->getDataWithDungeonKind(1);
    ASSERT_EQ(layer->getPunyons().size(), expected.size());
    ASSERT_FALSE(expected.empty());
    e2d::extension::TableView* table = layer->getTableView();
    EXPECT_EQ(layer->numberOfCellsInTableView(table), static_cast<std::int64_t>(expected.size()));

    // A cell taken again for another row shows that row.
    auto* cell = dynamic_cast<CPunyonListCell*>(layer->tableCellAtIndex(table, 0));
    ASSERT_NE(cell, nullptr);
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

} // namespace
