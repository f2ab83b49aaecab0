/*
 * Holds one retained reference to a nested root node, swapped by the setter and dropped on
 * destruction.
 */
#include "layout-reader/LytFile.h"

#include <new>

namespace layoutreader {

LytFile* LytFile::create()
{
    auto* file = new (std::nothrow) LytFile();
    if (file && file->init())
    {
        file->autorelease();
        return file;
    }
    delete file;
    return nullptr;
}

LytFile::~LytFile()
{
    e2d::safeRelease(lytFileNode_);
}

void LytFile::setLytFileNode(e2d::Node* node)
{
    if (node == lytFileNode_)
        return;
    // The reader passes null here once it has taken the nested root out.
    e2d::safeRetain(node);
    e2d::safeRelease(lytFileNode_);
    lytFileNode_ = node;
}

} // namespace layoutreader
