/*
 * Builds a scroll view and applies stored properties to it. Handlers match the property by name,
 * cast the node to ScrollView where its own setters are needed, and pass unknown names to
 * NodeLoader. Two inputs can be refused without touching the view: a nested layout that is null
 * and a direction outside its range.
 */
#include "layout-reader/ScrollViewLoader.h"

#include "core/Log.h"
#include "extension/ScrollView.h"

#include <new>

namespace layoutreader {

ScrollViewLoader* ScrollViewLoader::loader()
{
    // Null on failed allocation instead of an exception; otherwise the loader is autoreleased, so
    // a caller that keeps it must retain it.
    auto* loader = new (std::nothrow) ScrollViewLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* ScrollViewLoader::createNode(e2d::Node*, LytReader*)
{
    return e2d::extension::ScrollView::create();
}

void ScrollViewLoader::onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                            const e2d::Size& size, LytReader* reader)
{
    // The stored size describes the visible window, so it goes to setViewSize and is not passed on
    // to NodeLoader as a content size.
    if (name == "contentSize")
        static_cast<e2d::extension::ScrollView*>(node)->setViewSize(size);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, size, reader);
}

void ScrollViewLoader::onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                                             LytReader* reader)
{
    // Unchecked cast made for whatever flag arrives, so node must come from this loader's
    // createNode.
    auto* view = static_cast<e2d::extension::ScrollView*>(node);
    if (name == "clipsToBounds")
        view->setClippingToBounds(value);
    else if (name == "bounces")
        view->setBounceable(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeLytFile(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                               e2d::Node* fileNode, LytReader* reader)
{
    if (name == "container")
    {
        // A nested layout that could not be read keeps the view's own empty container.
        if (!fileNode)
            return;
        auto* view = static_cast<e2d::extension::ScrollView*>(node);
        // The container is replaced first so that updateInset runs with the nested layout already
        // in place.
        view->setContainer(fileNode);
        view->updateInset();
    }
    else
        NodeLoader::onHandlePropTypeLytFile(node, parent, name, fileNode, reader);
}

void ScrollViewLoader::onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                             LytReader* reader)
{
    // A single float sets the scale of the view node itself, not of its container.
    if (name == "scale")
        node->setScale(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                      int value, LytReader* reader)
{
    // The check has to precede the cast below, since static_cast to the enum does not reject
    // unknown values. For example, 2 passes and is applied, while 3 or -1 is logged and the view
    // keeps its current direction.
    if (name == "direction")
    {
        // Horizontal 0, vertical 1, both 2.
        if (value < 0 || value > 2)
        {
            e2d::log("LytReader: %s %d is out of range; ignored", name.c_str(), value);
            return;
        }
        static_cast<e2d::extension::ScrollView*>(node)->setDirection(
            static_cast<e2d::extension::ScrollView::Direction>(value));
    }
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

} // namespace layoutreader
