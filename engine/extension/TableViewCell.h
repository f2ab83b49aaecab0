#pragma once

#include "scene/Node.h"

#include <cstdint>

namespace e2d::extension {

// A node shown by a table view at one index; game cells derive it. -1 means no index.
class TableViewCell : public Node
{
public:
    static TableViewCell* create();

    int64_t getIndex() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    void clearIndex() { index_ = -1; }
    // The size of the row the table placed the cell in, from its origin: a cell need have no size
    // of its own, and what it draws need not fill its row.
    const Size& getRowSize() const { return rowSize_; }
    void setRowSize(const Size& size) { rowSize_ = size; }

protected:
    TableViewCell() = default;

private:
    int64_t index_ = -1;
    Size rowSize_;
};

} // namespace e2d::extension
