/*
 * Handles the two properties that menu items share, the enabled switch and the callback, and
 * passes other names to NodeLoader.
 */
#include "layout-reader/MenuItemLoader.h"

#include "scene/MenuItem.h"

#include <new>

namespace layoutreader {

MenuItemLoader* MenuItemLoader::loader()
{
    auto* loader = new (std::nothrow) MenuItemLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

void MenuItemLoader::onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                                           LytReader* reader)
{
    // The cast is unchecked and createNode is inherited from NodeLoader, which makes a plain node,
    // so a derived loader has to create a MenuItem.
    if (name == "isEnabled")
        static_cast<e2d::MenuItem*>(node)->setEnabled(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void MenuItemLoader::onHandlePropTypeBlock(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                           const BlockData* block, LytReader* reader)
{
    if (name == "block")
    {
        // The target is the layout's root or owner, which outlives the item.
        if (block && block->selMenuHandler && block->target)
        {
            // Both are copied because block points at a local of parseProperties that is gone when
            // the item fires. The target is captured without a retain.
            e2d::Ref* target = block->target;
            const SEL_MenuHandler handler = block->selMenuHandler;
            static_cast<e2d::MenuItem*>(node)->setCallback(
                [target, handler](e2d::Ref* sender) { (target->*handler)(sender); });
        }
    }
    else
        NodeLoader::onHandlePropTypeBlock(node, parent, name, block, reader);
}

} // namespace layoutreader
