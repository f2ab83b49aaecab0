#include "extension/TableView.h"

#include "ScrollFixture.h"
#include "extension/TableViewCell.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using extension::TableView;
using extension::TableViewCell;
using Order = extension::TableView::VerticalFillOrder;

using Log = std::vector<std::string>;

// A cell that counts the cells alive.
class CountedCell : public TableViewCell
{
public:
    static CountedCell* create(int* alive)
    {
        auto* cell = new CountedCell(alive);
        cell->init();
        cell->autorelease();
        return cell;
    }
    ~CountedCell() override { --*alive_; }

private:
    explicit CountedCell(int* alive) : alive_(alive) { ++*alive_; }
    int* alive_;
};

// Rows of 50 points; records what the table asks and checks that it asks only for indices that
// have no cell, and that every cell it hands back for reuse was announced as recycled first.
class Source : public extension::TableViewDataSource, public extension::TableViewDelegate
{
public:
    Size cellSizeForTable(TableView*) override { return Size(200, 50); }
    TableViewCell* tableCellAtIndex(TableView* table, int64_t index) override
    {
        EXPECT_EQ(table->cellAtIndex(index), nullptr) << "asked again for " << index;
        asked.push_back(index);
        if (nullAt.count(index))
            return nullptr;
        TableViewCell* cell = table->dequeueCell();
        if (cell)
        {
            EXPECT_EQ(announced.count(cell), 1u) << "dequeued a cell never announced as recycled";
            announced.erase(cell);
        }
        else
        {
            cell = CountedCell::create(&alive);
            ++made;
        }
        return cell;
    }
    int64_t numberOfCellsInTableView(TableView*) override { return rows; }

    void tableCellTouched(TableView*, TableViewCell* cell) override { log.push_back("touched " + name(cell)); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { log.push_back("highlight " + name(cell)); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { log.push_back("unhighlight " + name(cell)); }
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override
    {
        EXPECT_GE(cell->getIndex(), 0) << "recycled after its index was cleared";
        announced.insert(cell);
    }

    static std::string name(TableViewCell* cell) { return std::to_string(cell->getIndex()); }

    int64_t rows = 0;
    std::set<int64_t> nullAt;
    std::vector<int64_t> asked;
    std::set<TableViewCell*> announced;
    Log log;
    int alive = 0;
    int made = 0;
};

// The table sits at window (100, 200) and is 200 x 300: six rows of 50 points fill it, and seven
// show at most when they straddle its edges.
class TableViewTest : public ScrollFixture
{
public:
    static constexpr int kMostVisible = 7;

    TableView* makeTable(int64_t rows, Order order = Order::TOP_DOWN)
    {
        source_.rows = rows;
        table_ = TableView::create(&source_, Size(200, 300));
        table_->setPosition(Vec2(100, 200));
        table_->setDelegate(&source_);
        table_->setVerticalFillOrder(order);
        scene_->addChild(table_);
        source_.asked.clear();
        table_->reloadData();
        return table_;
    }

    // The indices in use, ascending.
    std::vector<int64_t> inUse() const
    {
        std::vector<int64_t> out;
        for (Node* child : table_->getContainer()->getChildren())
            out.push_back(static_cast<TableViewCell*>(child)->getIndex());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every cell in use overlaps the view or touches its edge, every cell overlapping the view
    // is in use, and no more cells are alive or ever made than can show plus two.
    void expectOnlyVisibleCells(const std::string& where)
    {
        SCOPED_TRACE(where);
        const float bottom = -table_->getContentOffset().y;
        const float top = bottom + 300.0f;
        const float height = table_->getContentSize().height;
        std::set<int64_t> expected;
        for (int64_t i = 0; i < source_.rows; ++i)
        {
            const float cellTop = height - 50.0f * static_cast<float>(i);
            const float cellBottom = cellTop - 50.0f;
            if (cellBottom < top && cellTop > bottom)
                expected.insert(i);
            if (cellTop < bottom)
                break;
        }
        const std::vector<int64_t> used = inUse();
        for (int64_t i : expected)
            EXPECT_TRUE(std::binary_search(used.begin(), used.end(), i)) << "missing cell " << i;
        for (int64_t i : used)
        {
            EXPECT_GE(i, expected.empty() ? 0 : *expected.begin() - 1) << "stray cell " << i;
            EXPECT_LE(i, expected.empty() ? 0 : *expected.rbegin() + 1) << "stray cell " << i;
            const TableViewCell* cell = table_->cellAtIndex(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_FLOAT_EQ(cell->getPosition().y, height - 50.0f * static_cast<float>(i + 1));
        }
        // A cell that only touches an edge of the view may stay, on each side.
        EXPECT_LE(static_cast<int64_t>(used.size()), kMostVisible + 1);
        EXPECT_LE(source_.alive, kMostVisible + 2);
        EXPECT_LE(source_.made, kMostVisible + 2);
    }

    Source source_;
    TableView* table_ = nullptr;
};

TEST_F(TableViewTest, TopDownReloadShowsIndexZeroAtTheTop)
{
    makeTable(10000);
    EXPECT_TRUE(sizeIs(table_->getContentSize(), Size(200, 500000)));
    EXPECT_EQ(table_->getContentOffset(), table_->minContainerOffset());
    EXPECT_EQ(inUse(), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(table_->cellAtIndex(0)->getPosition(), Vec2(0, 499950));
    EXPECT_EQ(source_.asked.size(), inUse().size());
    expectOnlyVisibleCells("after reload");
}

TEST_F(TableViewTest, ScrollingByOffsetKeepsOnlyTheVisibleCells)
{
    makeTable(10000);
    const float top = table_->minContainerOffset().y;
    // Down through the whole table at an odd step, then back up.
    for (float y = top; y <= 0.0f; y += 997.0f)
    {
        table_->setContentOffset(Vec2(0, y));
        expectOnlyVisibleCells("down " + std::to_string(y));
        if (HasFailure())
            return;
    }
    for (float y = 0.0f; y >= top; y -= 23.0f * 37.0f)
    {
        table_->setContentOffset(Vec2(0, y));
        expectOnlyVisibleCells("up " + std::to_string(y));
        if (HasFailure())
            return;
    }
    // Small steps, one frame each.
    for (int i = 0; i < 40; ++i)
    {
        table_->setContentOffset(Vec2(0, top + 7.0f * static_cast<float>(i)));
        frame();
        expectOnlyVisibleCells("step " + std::to_string(i));
    }
}

// Scrolling by one row recycles exactly the row that left, announcing it first, and the next
// row asked for reuses it.
TEST_F(TableViewTest, OneRowDownRecyclesOneCellAndReusesIt)
{
    makeTable(100);
    const float top = table_->minContainerOffset().y;
    table_->setContentOffset(Vec2(0, top + 25.0f)); // rows 0..6 straddle the view
    TableViewCell* first = table_->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    const int made = source_.made;
    source_.asked.clear();
    table_->setContentOffset(Vec2(0, top + 75.0f)); // row 0 leaves, row 7 arrives
    EXPECT_EQ(source_.asked, (std::vector<int64_t>{7}));
    EXPECT_EQ(table_->cellAtIndex(0), nullptr);
    EXPECT_EQ(table_->cellAtIndex(7), first);
    EXPECT_EQ(source_.made, made);
    EXPECT_TRUE(source_.announced.empty());
}

TEST_F(TableViewTest, ScrollingByTouchKeepsOnlyTheVisibleCells)
{
    makeTable(10000);
    const float t = threshold();
    touch("begin", 200, 250);
    touch("move", 200, 250 + t + 1);
    for (int i = 1; i <= 60; ++i)
    {
        touch("move", 200, 250 + t + 1 + 4.0f * static_cast<float>(i));
        expectOnlyVisibleCells("drag " + std::to_string(i));
    }
    // A fling from the last drag step, frame by frame.
    touch("move", 200, 250 + t + 1 + 4.0f * 60 + 40);
    touch("end", 200, 250 + t + 1 + 4.0f * 60 + 40);
    for (int i = 0; i < 90; ++i)
    {
        frame();
        expectOnlyVisibleCells("glide " + std::to_string(i));
        if (HasFailure())
            return;
    }
    EXPECT_GT(-table_->minContainerOffset().y + table_->getContentOffset().y, 280.0f);
}

TEST_F(TableViewTest, BottomUpPutsIndexZeroAtTheBottom)
{
    makeTable(3, Order::BOTTOM_UP);
    EXPECT_TRUE(sizeIs(table_->getContentSize(), Size(200, 150)));
    EXPECT_EQ(inUse(), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(table_->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table_->cellAtIndex(2)->getPosition(), Vec2(0, 100));
    // Short content rests at the top, as after any reload.
    EXPECT_EQ(table_->getContentOffset(), Vec2(0, 150));

    // A changed order reloads.
    table_->setVerticalFillOrder(Order::TOP_DOWN);
    EXPECT_EQ(table_->cellAtIndex(0)->getPosition(), Vec2(0, 100));
}

TEST_F(TableViewTest, IndexAtOffsetMapsOutsideOffsetsToTheEnds)
{
    makeTable(10, Order::BOTTOM_UP);
    struct Case
    {
        float y;
        int64_t index;
    };
    const Case cases[] = {{-30, 0}, {0, 0}, {25, 0}, {75, 1}, {499, 9}, {500, 9}, {501, -1}, {9000, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(table_->cellIndexAtOffset(Vec2(0, c.y)), c.index);
    }
    // Offsets beyond either end while bouncing show the cells at that end.
    table_->setContentOffset(Vec2(0, 80)); // index 0 pulled up above the bottom edge
    EXPECT_EQ(inUse(), (std::vector<int64_t>{0, 1, 2, 3, 4}));
    table_->setContentOffset(Vec2(0, -900)); // the last cells, dragged far past
    EXPECT_EQ(inUse(), (std::vector<int64_t>{9}));
}

TEST_F(TableViewTest, EmptyTableAsksForNothing)
{
    makeTable(0);
    EXPECT_TRUE(sizeIs(table_->getContentSize(), Size(0, 0)));
    table_->setContentOffset(Vec2(0, -100));
    frame();
    table_->updateCellAtIndex(0);
    EXPECT_TRUE(source_.asked.empty());
    EXPECT_EQ(table_->getCellsInUseCount(), 0);
}

TEST_F(TableViewTest, UpdateCellAtIndexReplacesOneCell)
{
    makeTable(20);
    TableViewCell* old = table_->cellAtIndex(2);
    source_.asked.clear();
    table_->updateCellAtIndex(2);
    EXPECT_EQ(source_.asked, (std::vector<int64_t>{2}));
    EXPECT_EQ(table_->cellAtIndex(2), old); // recycled, then taken back
    EXPECT_EQ(table_->cellAtIndex(2)->getPosition(), Vec2(0, 1000 - 150));
    for (int64_t index : {int64_t(-1), int64_t(20), int64_t(500)})
        table_->updateCellAtIndex(index);
    EXPECT_EQ(source_.asked.size(), 1u);
}

TEST_F(TableViewTest, NullCellAndChangedCountAreLoggedAndSafe)
{
    source_.nullAt = {3};
    ::testing::internal::CaptureStdout();
    makeTable(20);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TableView: the data source gave no cell for index 3"), std::string::npos) << out;
    EXPECT_EQ(table_->cellAtIndex(3), nullptr);
    EXPECT_NE(table_->cellAtIndex(4), nullptr);

    // The count shrinks without a reload: the table logs once and asks for nothing past it.
    source_.nullAt.clear();
    source_.rows = 2;
    ::testing::internal::CaptureStdout();
    table_->setContentOffset(Vec2(0, table_->minContainerOffset().y + 400));
    table_->setContentOffset(Vec2(0, table_->minContainerOffset().y + 420));
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TableView: the cell count changed from 20 to 2 without reloadData"), std::string::npos) << out;
    EXPECT_EQ(out.find("changed", out.find("changed") + 1), std::string::npos) << out;
    for (int64_t index : source_.asked)
        EXPECT_LT(index, 20);

    // A grown count is not read past the positions either.
    source_.rows = 5000;
    source_.asked.clear();
    table_->setContentOffset(Vec2(0, 0));
    for (int64_t index : source_.asked)
        EXPECT_LT(index, 20);
    source_.asked.clear();
    table_->reloadData();
    EXPECT_EQ(table_->getContentSize().height, 250000.0f);
}

class TableViewTouchTest : public TableViewTest
{
public:
    void SetUp() override
    {
        TableViewTest::SetUp();
        if (HasFatalFailure())
            return;
        makeTable(100);
        source_.log.clear();
    }
    // Row 2 covers window y 350..400 at the top of the table.
    static constexpr float kRow2 = 375.0f;
};

TEST_F(TableViewTouchTest, HighlightUnhighlightAndTouchInOrder)
{
    const float t = threshold();
    struct Step
    {
        const char* phase;
        float x;
        float y;
        intptr_t id;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"tap", {{"begin", 200, kRow2, 1}, {"end", 200, kRow2, 1}}, {"highlight 2", "unhighlight 2", "touched 2"}},
        {"small move, then release",
         {{"begin", 200, kRow2, 1}, {"move", 200, kRow2 + t - 1, 1}, {"end", 200, kRow2 + t - 1, 1}},
         {"highlight 2", "unhighlight 2", "touched 2"}},
        {"drag past the threshold",
         {{"begin", 200, kRow2, 1}, {"move", 200, kRow2 + t + 1, 1}, {"end", 200, kRow2 + t + 1, 1}},
         {"highlight 2", "unhighlight 2"}},
        {"second finger",
         {{"begin", 200, kRow2, 1}, {"begin", 250, 250, 2}, {"end", 250, 250, 2}, {"end", 200, kRow2, 1}},
         {"highlight 2", "unhighlight 2"}},
        {"cancel", {{"begin", 200, kRow2, 1}, {"cancel", 200, kRow2, 1}}, {"highlight 2", "unhighlight 2"}},
        {"released outside the table",
         {{"begin", 200, 205, 1}, {"move", 200, 205 - t + 1, 1}, {"end", 200, 205 - t + 1, 1}},
         {"highlight 5", "unhighlight 5"}},
        {"begun outside", {{"begin", 50, kRow2, 1}, {"end", 200, kRow2, 1}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        table_->setContentOffset(table_->minContainerOffset());
        source_.log.clear();
        for (const Step& s : c.steps)
            touch(s.phase, s.x, s.y, s.id);
        EXPECT_EQ(source_.log, c.expected);
        EXPECT_EQ(table_->getTrackedTouchCount(), 0);
        frames(30);
    }
}

// A table hidden during a touch lets the touch go, and takes the next one.
TEST_F(TableViewTouchTest, HiddenTableDoesNotFreeze)
{
    const float t = threshold();
    touch("begin", 200, kRow2);
    touch("move", 200, kRow2 + t + 1);
    table_->setVisible(false);
    touch("end", 200, kRow2 + t + 1);
    EXPECT_EQ(source_.log, (Log{"highlight 2", "unhighlight 2"}));
    table_->setVisible(true);
    frames(30);
    source_.log.clear();
    touch("begin", 200, kRow2);
    touch("end", 200, kRow2);
    EXPECT_EQ(source_.log, (Log{"highlight 2", "unhighlight 2", "touched 2"}));
}

} // namespace
} // namespace e2d::test
