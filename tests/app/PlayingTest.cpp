#include "Playing.h"

#include "engine/extension/ScrollFixture.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "scene/Node.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using extension::TableView;
using extension::TableViewCell;

// Rows of 200 × 50 whose cells have no size of their own, as the game's have: each draws a 20 × 10
// mark at its left, so what a cell shows is not its row.
class Rows : public extension::TableViewDataSource, public extension::TableViewDelegate
{
public:
    Size cellSizeForTable(TableView*) override { return Size(200, 50); }
    TableViewCell* tableCellAtIndex(TableView* table, int64_t) override
    {
        if (TableViewCell* cell = table->dequeueCell())
            return cell;
        TableViewCell* cell = TableViewCell::create();
        Node* mark = Node::create();
        mark->setContentSize(Size(20, 10));
        mark->setPosition(Vec2(5, 5));
        cell->addChild(mark);
        return cell;
    }
    int64_t numberOfCellsInTableView(TableView*) override { return 10; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIndex()); }

    std::vector<int64_t> touched;
};

class PlayingTest : public ScrollFixture
{
};

// Where the runner's tap-node and the soak tap a list's row: the middle of its row (of the part the
// list's view shows), which the list takes as a tap on that row; not what the cell draws (its mark
// at the row's left) nor its origin, the seam with the row below.
TEST_F(PlayingTest, ARowIsTappedAtTheMiddleOfWhatShowsOfIt)
{
    Rows rows;
    // The view at (100, 200), 200 × 120, top down: row 0 at y 270..320, row 1 at 220..270, row 2 at
    // 170..220 with only 200..220 of it shown.
    TableView* list = TableView::create(&rows, Size(200, 120));
    list->setPosition(Vec2(100, 200));
    list->setDelegate(&rows);
    list->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    scene_->addChild(list);
    list->reloadData();
    frame();
    struct Case
    {
        int64_t row;
        Rect box;
    };
    const Case cases[] = {
        {0, Rect(100, 270, 200, 50)},
        {1, Rect(100, 220, 200, 50)},
        {2, Rect(100, 200, 200, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        TableViewCell* cell = list->cellAtIndex(c.row);
        ASSERT_NE(cell, nullptr);
        const Rect box = tapTarget(cell);
        EXPECT_TRUE(box.equals(c.box)) << testing::PrintToString(box);
        rows.touched.clear();
        tapAt(director_, box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        EXPECT_EQ(rows.touched, std::vector<int64_t>{c.row});
        frames(30);
    }
}

// Any other node is tapped at what it shows: its own box, or a bare holder's visible children's,
// or, for a node that fills the screen (a layout's root), what it holds when anything shows.
TEST_F(PlayingTest, ANodeIsTappedAtWhatItShows)
{
    struct Part
    {
        Rect box;
        bool shown;
    };
    struct Case
    {
        const char* name;
        Size size;
        std::vector<Part> parts;
        Rect box;
    };
    const Case cases[] = {
        {"a node of its own size", Size(80, 40), {{Rect(0, 0, 10, 10), true}}, Rect(100, 100, 80, 40)},
        {"a bare holder", Size(), {{Rect(10, 20, 30, 10), true}, {Rect(60, 0, 10, 50), true}}, Rect(110, 100, 60, 50)},
        {"a bare holder, a part hidden",
         Size(),
         {{Rect(10, 20, 30, 10), true}, {Rect(60, 0, 10, 50), false}},
         Rect(110, 120, 30, 10)},
        {"a bare holder showing nothing", Size(), {{Rect(10, 20, 30, 10), false}}, Rect()},
        {"a layout's root", Size(640, 960), {{Rect(10, 20, 30, 10), true}}, Rect(110, 120, 30, 10)},
        {"a layout's root showing nothing", Size(640, 960), {}, Rect(100, 100, 640, 960)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setPosition(Vec2(100, 100));
        for (const Part& p : c.parts)
        {
            Node* part = Node::create();
            part->setContentSize(p.box.size);
            part->setPosition(p.box.origin);
            part->setVisible(p.shown);
            node->addChild(part);
        }
        scene_->addChild(node);
        const Rect box = tapTarget(node);
        EXPECT_TRUE(box.equals(c.box)) << testing::PrintToString(box);
        node->removeFromParent();
    }
}

} // namespace
} // namespace e2d::test
