/*
 * Creates menus of zero content size for a layout and leaves their properties to the layer loader.
 */
#include "layout-reader/MenuLoader.h"

#include "scene/Menu.h"

#include <new>

namespace layoutreader {

MenuLoader* MenuLoader::loader()
{
    auto* loader = new (std::nothrow) MenuLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* MenuLoader::createNode(e2d::Node*, LytReader*)
{
    e2d::Menu* menu = e2d::Menu::create();
    // A failed create is passed on as null.
    if (menu)
        menu->setContentSize(e2d::Size::ZERO);
    return menu;
}

} // namespace layoutreader
