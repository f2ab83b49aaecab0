#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Base of the menu item loaders (not registered itself): the enabled switch and the callback.
class MenuItemLoader : public NodeLoader
{
public:
    static MenuItemLoader* loader();

protected:
    void onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                               LytReader* reader) override;
    void onHandlePropTypeBlock(e2d::Node* node, e2d::Node* parent, const std::string& name, const BlockData* block,
                               LytReader* reader) override;
};

} // namespace layoutreader
