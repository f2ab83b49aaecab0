/*
 * Makes autoreleased loaders whose nodes are placeholders and routes the property that carries a
 * nested root into the placeholder; other cases fall back to the base loader.
 */
#include "layout-reader/LytFileLoader.h"

#include "layout-reader/LytFile.h"

#include <new>

namespace layoutreader {

LytFileLoader* LytFileLoader::loader()
{
    auto* loader = new (std::nothrow) LytFileLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* LytFileLoader::createNode(e2d::Node*, LytReader*)
{
    return LytFile::create();
}

void LytFileLoader::onHandlePropTypeLytFile(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                            e2d::Node* fileNode, LytReader* reader)
{
    // The cast gives null for a node of another class, which then takes the base path.
    auto* placeholder = dynamic_cast<LytFile*>(node);
    if (name == "lytFile" && placeholder)
        placeholder->setLytFileNode(fileNode);
    else
        NodeLoader::onHandlePropTypeLytFile(node, parent, name, fileNode, reader);
}

} // namespace layoutreader
