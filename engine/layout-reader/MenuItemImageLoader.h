#pragma once

#include "layout-reader/MenuItemLoader.h"

namespace layoutreader {

// Makes an image menu item and takes its three frames; the rest as any menu item.
class MenuItemImageLoader : public MenuItemLoader
{
public:
    static MenuItemImageLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                     e2d::SpriteFrame* spriteFrame, LytReader* reader) override;
};

} // namespace layoutreader
