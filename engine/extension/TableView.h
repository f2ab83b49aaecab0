#pragma once

#include "core/Vector.h"
#include "extension/ScrollView.h"
#include "extension/TableViewCell.h"

#include <cstdint>
#include <set>
#include <vector>

namespace e2d::extension {

class TableView;

// Supplies a table's cells: their count, their sizes and the cell for an index (which should
// come from `TableView::dequeueCell` when it has one).
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, int64_t /*index*/) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size(); }
    virtual TableViewCell* tableCellAtIndex(TableView* table, int64_t index) = 0;
    virtual int64_t numberOfCellsInTableView(TableView* table) = 0;
};

// Hears touches on a table's cells and the recycling of a cell, besides the scroll calls.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

// A scroll view showing a column (or row) of cells from a data source. Only the cells that
// intersect the view exist as children of the container; cells scrolled out of sight wait in a
// free queue for the data source to take back. Retains the cells in use and the free ones; the
// data source and delegate are not retained.
class TableView : public ScrollView, public ScrollViewDelegate
{
public:
    enum class VerticalFillOrder : int
    {
        TOP_DOWN = 0,
        BOTTOM_UP = 1,
    };

    static TableView* create(TableViewDataSource* dataSource, const Size& size);
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container);

    ~TableView() override;

    [[nodiscard]] bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDelegate* getDelegate() const { return tableViewDelegate_; }
    void setDelegate(TableViewDelegate* delegate) { tableViewDelegate_ = delegate; }

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return vordering_; }

    void reloadData();
    // The cell in use at the index, or null.
    TableViewCell* cellAtIndex(int64_t index);
    void updateCellAtIndex(int64_t index);
    // The oldest free cell (autoreleased), or null.
    TableViewCell* dequeueCell();
    // The cell a touch under way began on, or null.
    TableViewCell* getTouchedCell() const { return touchedCell_; }

    // Index of the cell at a point of the container, or -1 past the last cell.
    int64_t cellIndexAtOffset(Vec2 offset);
    Vec2 cellOriginForIndex(int64_t index);

    ptrdiff_t getCellsInUseCount() const { return cellsUsed_.size(); }
    ptrdiff_t getFreeCellCount() const { return cellsFreed_.size(); }

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* /*view*/) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;

    void computeCellPositions();
    void updateTableContentSize();
    void placeCell(TableViewCell* cell, int64_t index);
    void attachCell(TableViewCell* cell, int64_t index);
    void recycleCell(TableViewCell* cell);
    // The count the positions were computed for, capped by the source's present count; a source
    // whose count changed without a reload is logged once.
    int64_t usableCellCount();
    void forgetTouchedCell(bool unhighlight);

    TableViewCell* touchedCell_ = nullptr; // one of the cells in use, or null
    VerticalFillOrder vordering_ = VerticalFillOrder::BOTTOM_UP;
    std::set<int64_t> indices_;
    std::vector<float> cellsPositions_;
    Vector<TableViewCell*> cellsUsed_;  // retained; sorted by index unless `isUsedCellsDirty_`
    Vector<TableViewCell*> cellsFreed_; // retained; oldest first
    TableViewDataSource* dataSource_ = nullptr;      // not retained
    TableViewDelegate* tableViewDelegate_ = nullptr; // not retained
    Direction oldDirection_ = Direction::NONE;
    bool isUsedCellsDirty_ = false;
    bool countMismatchLogged_ = false;
};

} // namespace e2d::extension
