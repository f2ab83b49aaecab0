/*
 * Makes an autoreleased, plain table cell, or returns null when allocation or init fails; deleting
 * null is harmless.
 */
#include "extension/TableViewCell.h"

#include <new>

namespace e2d::extension {

TableViewCell* TableViewCell::create()
{
    TableViewCell* cell = new (std::nothrow) TableViewCell();
    if (cell && cell->init())
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

} // namespace e2d::extension
