/*
 * Shows a long run of cells in a scroll view while keeping only those near the viewport attached
 * to the container. A table of running start positions, built from the sizes the data source
 * reports, turns a scroll offset into a cell index by binary search. Each scroll maps both edges
 * of the viewport to indices, recycles the used cells outside them and asks the data source for
 * the missing ones. The positions must be computed before the content size, and both before any
 * cell is placed; a reload repeats that sequence.
 */
#include "extension/TableView.h"

#include "core/Log.h"
#include "core/Touch.h"

#include <algorithm>
#include <new>

namespace e2d::extension {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size)
{
    return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container)
{
    // A failed allocation gives null instead of throwing, so create reports it the same way as a
    // failed setup. The result is autoreleased: a caller that keeps it must retain it or add it to
    // a parent.
    TableView* table = new (std::nothrow) TableView();
    if (!table || !table->initWithViewSize(size, container))
    {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->computeCellPositions();
    table->updateTableContentSize();
    return table;
}

TableView::~TableView() = default;

bool TableView::initWithViewSize(const Size& size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    indices_.clear();
    vordering_ = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // The table takes the scroll view's own delegate slot, which is how offset changes reach
    // scrollViewDidScroll. Outside listeners are told through tableViewDelegate_ instead.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (vordering_ == order)
        return;
    vordering_ = order;
    // Cells already placed have origins from the old order. With none in use there is nothing to
    // move, and the next fill reads the new order.
    if (!cellsUsed_.empty())
        reloadData();
}

// The number of cells that can be indexed safely in cellsPositions_, even if the data source's
// count changed since the positions were computed. With positions for 10 cells, a source now
// reporting 12 gives 10, and one reporting 7 gives 7. The mismatch is logged once until the
// positions are next computed.
int64_t TableView::usableCellCount()
{
    if (!dataSource_ || cellsPositions_.empty())
        return 0;
    const int64_t known = static_cast<int64_t>(cellsPositions_.size()) - 1;
    const int64_t count = std::max<int64_t>(0, dataSource_->numberOfCellsInTableView(this));
    if (count != known)
    {
        if (!countMismatchLogged_)
        {
            e2d::log("TableView: the cell count changed from %lld to %lld without reloadData", static_cast<long long>(known),
                     static_cast<long long>(count));
            countMismatchLogged_ = true;
        }
        return std::min(count, known);
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TableView::computeCellPositions()
{
    const int64_t count = dataSource_ ? std::max<int64_t>(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    // One entry more than there are cells: entry i is where cell i starts, entry i + 1 where it
    // ends, and the last is the total length. Sizes 40, 60 and 50 give 0, 40, 100, 150. No cells
    // leaves a single 0.
    cellsPositions_.assign(static_cast<size_t>(count) + 1, 0.0f);
    countMismatchLogged_ = false;
    float position = 0.0f;
    for (int64_t i = 0; i < count; ++i)
    {
        cellsPositions_[static_cast<size_t>(i)] = position;
        const Size size = dataSource_->tableCellSizeForIndex(this, i);
        position += direction_ == Direction::HORIZONTAL ? size.width : size.height;
    }
    cellsPositions_[static_cast<size_t>(count)] = position;
}

void TableView::updateTableContentSize()
{
    Size size;
    const int64_t count = static_cast<int64_t>(cellsPositions_.size()) - 1;
    if (count > 0)
    {
        const float length = cellsPositions_.back();
        size = direction_ == Direction::HORIZONTAL ? Size(length, viewSize_.height) : Size(viewSize_.width, length);
    }
    setContentSize(size);

    // The offset is reset only when the direction differs from the last one applied; reloadData
    // forces this by setting oldDirection_ to NONE. Any direction other than HORIZONTAL is laid
    // out as vertical.
    if (oldDirection_ != direction_)
    {
        if (direction_ == Direction::HORIZONTAL)
            setContentOffset(Vec2(0.0f, 0.0f));
        else
            setContentOffset(Vec2(0.0f, minContainerOffset().y));
        oldDirection_ = direction_;
    }
}

Vec2 TableView::cellOriginForIndex(int64_t index)
{
    if (index < 0 || static_cast<size_t>(index) + 1 >= cellsPositions_.size())
        return Vec2();
    const float start = cellsPositions_[static_cast<size_t>(index)];
    Vec2 origin = direction_ == Direction::HORIZONTAL ? Vec2(start, 0.0f) : Vec2(0.0f, start);
    // Positions count from the first cell, but y grows upwards, so top-down order mirrors them. In
    // a content height of 150, a cell starting at 40 with height 60 gets y = 150 - 40 - 60 = 50.
    if (vordering_ == VerticalFillOrder::TOP_DOWN)
        origin.y = container_->getContentSize().height - origin.y - dataSource_->tableCellSizeForIndex(this, index).height;
    return origin;
}

// Finds the cell covering a point in the container's space. A point before the first cell gives 0;
// one past the last usable cell, or an empty table, gives -1, which callers must handle.
int64_t TableView::cellIndexAtOffset(Vec2 offset)
{
    const int64_t count = usableCellCount();
    if (count == 0)
        return -1;
    if (vordering_ == VerticalFillOrder::TOP_DOWN)
        offset.y = container_->getContentSize().height - offset.y;
    const float search = direction_ == Direction::HORIZONTAL ? offset.x : offset.y;

    int64_t low = 0;
    int64_t high = count - 1;
    int64_t found = -1;
    while (high >= low)
    {
        const int64_t mid = low + (high - low) / 2;
        const float start = cellsPositions_[static_cast<size_t>(mid)];
        const float end = cellsPositions_[static_cast<size_t>(mid) + 1];
        // Both ends count as inside, so a point on a shared edge goes to whichever neighbour is
        // probed first. With positions 0, 40, 100, 150, a search for 70 probes cell 1 first and
        // matches 40 to 100.
        if (search >= start && search <= end)
        {
            found = mid;
            break;
        }
        if (search < start)
            high = mid - 1;
        else
            low = mid + 1;
    }
    // Cells meet without gaps, so a miss lies outside them all. If low never moved, the point is
    // before the first cell.
    if (found < 0)
        found = low <= 0 ? 0 : -1;
    if (found == -1)
        return -1;
    found = std::max<int64_t>(0, found);
    return found > count - 1 ? -1 : found;
}

// ---------------------------------------------------------------------------------------------
// Cells

TableViewCell* TableView::cellAtIndex(int64_t index)
{
    // indices_ holds the indices of the cells in use, so an index that is not shown is rejected
    // without scanning the list.
    if (indices_.count(index) == 0)
        return nullptr;
    for (TableViewCell* cell : cellsUsed_)
    {
        if (cell->getIndex() == index)
            return cell;
    }
    return nullptr;
}

TableViewCell* TableView::dequeueCell()
{
    if (cellsFreed_.empty())
        return nullptr;
    TableViewCell* cell = cellsFreed_.front();
    // The free queue may hold the last reference, so the cell is retained and autoreleased before
    // erase drops it.
    cell->retain();
    cell->autorelease();
    cellsFreed_.erase(0);
    return cell;
}

void TableView::placeCell(TableViewCell* cell, int64_t index)
{
    // cellOriginForIndex gives the lower left corner, so the anchor must be there too.
    cell->setAnchorPoint(Vec2(0.0f, 0.0f));
    cell->setPosition(cellOriginForIndex(index));
    cell->setIndex(index);
    cell->setRowSize(dataSource_->tableCellSizeForIndex(this, index));
}

void TableView::attachCell(TableViewCell* cell, int64_t index)
{
    if (cell->getParent() != container_)
        container_->addChild(cell);
    cellsUsed_.pushBack(cell);
    indices_.insert(index);
    // The new cell goes to the back whatever its index, so the list must be sorted before its ends
    // can be trusted as lowest and highest.
    isUsedCellsDirty_ = true;
}

void TableView::recycleCell(TableViewCell* cell)
{
    // The highlight comes off and the delegate is told while the cell still has its index and its
    // place in the container.
    if (cell == touchedCell_)
        forgetTouchedCell(true);
    if (tableViewDelegate_)
        tableViewDelegate_->tableCellWillRecycle(this, cell);
    cellsFreed_.pushBack(cell);
    // The free queue keeps the cell alive through the rest.
    cellsUsed_.eraseObject(cell);
    isUsedCellsDirty_ = true;
    // Must come before clearIndex, since the index is read from the cell.
    indices_.erase(cell->getIndex());
    cell->clearIndex();
    if (cell->getParent() == container_)
        container_->removeChild(cell, true);
}

void TableView::updateCellAtIndex(int64_t index)
{
    if (index < 0 || !dataSource_)
        return;
    const int64_t count = usableCellCount();
    if (count == 0 || index >= count)
        return;
    // The old cell is queued before the data source is asked, so it is already available for
    // reuse.
    if (TableViewCell* old = cellAtIndex(index))
        recycleCell(old);
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, index);
    if (!cell)
    {
        // The index stays out of indices_, so the next scroll that covers it asks again.
        e2d::log("TableView: the data source gave no cell for index %lld", static_cast<long long>(index));
        return;
    }
    placeCell(cell, index);
    attachCell(cell, index);
}

void TableView::reloadData()
{
    oldDirection_ = Direction::NONE;
    forgetTouchedCell(true);
    // A copy: the delegate may look at the table while its cells go.
    const Vector<TableViewCell*> used = cellsUsed_;
    for (TableViewCell* cell : used)
    {
        if (tableViewDelegate_)
            tableViewDelegate_->tableCellWillRecycle(this, cell);
        cellsFreed_.pushBack(cell);
        cell->clearIndex();
        if (cell->getParent() == container_)
            container_->removeChild(cell, true);
    }
    indices_.clear();
    cellsUsed_.clear();

    // The content size reads its length from the last position, and cell origins depend on both.
    computeCellPositions();
    updateTableContentSize();
    if (usableCellCount() > 0)
        scrollViewDidScroll(this);
}

void TableView::scrollViewDidScroll(ScrollView* /*view*/)
{
    const int64_t count = usableCellCount();
    if (count == 0)
        return;

    if (isUsedCellsDirty_)
    {
        isUsedCellsDirty_ = false;
        // The recycling loops below look only at the front and back, which works only while the
        // list is in index order.
        std::sort(cellsUsed_.data().begin(), cellsUsed_.data().end(),
                  [](const TableViewCell* a, const TableViewCell* b) { return a->getIndex() < b->getIndex(); });
    }

    if (tableViewDelegate_)
        tableViewDelegate_->scrollViewDidScroll(this);

    const float scaleX = container_->getScaleX();
    const float scaleY = container_->getScaleY();
    // The container moves opposite to the visible region: a container at y = -380 shows content
    // from y = 380 upwards.
    const Vec2 offset = getContentOffset() * -1.0f;
    // Zooming in shows less content: a view 300 high at scale 2 covers 150 points. A zero scale is
    // kept out of the division.
    const float viewHeight = scaleY != 0.0f ? viewSize_.height / scaleY : 0.0f;
    const float viewWidth = scaleX != 0.0f ? viewSize_.width / scaleX : 0.0f;

    Vec2 start = offset;
    // Top-down order starts at the upper edge. With ten cells of 50, a view 120 high and the
    // container at -380, start is 380 + 120 = 500, mirrored to 0, which is cell 0; end is 380,
    // mirrored to 120, which is cell 2. Cells 0 to 2 are shown.
    if (vordering_ == VerticalFillOrder::TOP_DOWN)
        start.y += viewHeight;
    int64_t startIdx = cellIndexAtOffset(start);
    // Past the last cell, as when the content is pulled beyond its edge, the range falls back to
    // that cell.
    if (startIdx == -1)
        startIdx = count - 1;

    Vec2 end = start;
    end.y += vordering_ == VerticalFillOrder::TOP_DOWN ? -viewHeight : viewHeight;
    end.x += viewWidth;
    int64_t endIdx = cellIndexAtOffset(end);
    if (endIdx == -1)
        endIdx = count - 1;

    // Cells that left are recycled before the gaps are filled, so the data source can reuse them
    // at once.
    while (!cellsUsed_.empty() && cellsUsed_.front()->getIndex() < startIdx)
        recycleCell(cellsUsed_.front());
    const int64_t maxIdx = std::max<int64_t>(count - 1, 0);
    while (!cellsUsed_.empty() && cellsUsed_.back()->getIndex() <= maxIdx && cellsUsed_.back()->getIndex() > endIdx)
        recycleCell(cellsUsed_.back());

    for (int64_t i = startIdx; i <= endIdx; ++i)
    {
        if (indices_.count(i) == 0)
            updateCellAtIndex(i);
    }
}

// ---------------------------------------------------------------------------------------------
// Touches

void TableView::forgetTouchedCell(bool unhighlight)
{
    TableViewCell* cell = touchedCell_;
    // Cleared before the delegate is called, so a callback that leads back here does not
    // unhighlight twice.
    touchedCell_ = nullptr;
    if (cell && unhighlight && tableViewDelegate_)
        tableViewDelegate_->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!allAncestorsVisible())
        return false;
    // The scroll view goes first because touches_ must already count this finger: one finger can
    // tap a cell, a second one ends the tap.
    const bool taken = ScrollView::onTouchBegan(touch, event);
    if (taken && touches_.size() == 1)
    {
        const int64_t index = cellIndexAtOffset(container_->convertTouchToNodeSpace(touch));
        touchedCell_ = index == -1 ? nullptr : cellAtIndex(index);
        if (touchedCell_ && tableViewDelegate_)
            tableViewDelegate_->tableCellHighlight(this, touchedCell_);
    }
    else if (touches_.size() != 1)
    {
        forgetTouchedCell(true);
    }
    return taken;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    ScrollView::onTouchMoved(touch, event);
    // Once the finger has moved far enough to drag, the gesture is no longer a tap and no
    // tableCellTouched will follow.
    if (touchedCell_ && isTouchMoved())
        forgetTouchedCell(true);
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!isVisible())
    {
        // Hidden: no cell is touched, but the scroll view must still let the touch go.
        forgetTouchedCell(true);
        ScrollView::onTouchEnded(touch, event);
        return;
    }
    if (TableViewCell* cell = touchedCell_)
    {
        // Cleared first, so a reload or recycle started by the callbacks does not unhighlight the
        // cell again.
        touchedCell_ = nullptr;
        Rect box = getBoundingBox();
        // The touch location is in world points, while the bounding box is in the parent's space.
        if (parent_)
            box.origin = parent_->convertToWorldSpace(box.origin);
        if (tableViewDelegate_)
        {
            // A release outside the table still takes the highlight off.
            tableViewDelegate_->tableCellUnhighlight(this, cell);
            if (box.containsPoint(touch->getLocation()))
                tableViewDelegate_->tableCellTouched(this, cell);
        }
    }
    // Called after the tap is reported, because letting the touch go can set the container gliding
    // or settling.
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    ScrollView::onTouchCancelled(touch, event);
    // A cancelled touch only takes the highlight off; the cell is not reported as touched.
    forgetTouchedCell(true);
}

} // namespace e2d::extension
