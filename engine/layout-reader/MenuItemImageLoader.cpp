/*
 * Creates image menu items and routes their three sprite frame properties to the item, passing
 * other frame names to the base loader.
 */
#include "layout-reader/MenuItemImageLoader.h"

#include "scene/MenuItemImage.h"

#include <new>

namespace layoutreader {

MenuItemImageLoader* MenuItemImageLoader::loader()
{
    auto* loader = new (std::nothrow) MenuItemImageLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* MenuItemImageLoader::createNode(e2d::Node*, LytReader*)
{
    return e2d::MenuItemImage::create();
}

void MenuItemImageLoader::onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                      e2d::SpriteFrame* spriteFrame, LytReader* reader)
{
    // The cast is unchecked, so a derived loader that overrides createNode must still return a
    // MenuItemImage.
    auto* item = static_cast<e2d::MenuItemImage*>(node);
    if (name == "normalSpriteFrame")
    {
        // Null comes from an empty frame name or a frame that was not found; the item then keeps
        // the frame it has.
        if (spriteFrame)
            item->setNormalSpriteFrame(spriteFrame);
    }
    else if (name == "selectedSpriteFrame")
    {
        if (spriteFrame)
            item->setSelectedSpriteFrame(spriteFrame);
    }
    else if (name == "disabledSpriteFrame")
    {
        if (spriteFrame)
            item->setDisabledSpriteFrame(spriteFrame);
    }
    else
        MenuItemLoader::onHandlePropTypeSpriteFrame(node, parent, name, spriteFrame, reader);
}

} // namespace layoutreader
