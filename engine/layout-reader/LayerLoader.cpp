/*
 * Builds a plain layer from a layout and applies its input switches, passing unknown ones to
 * NodeLoader; the colour and gradient loaders build on it.
 */
#include "layout-reader/LayerLoader.h"

#include "scene/Layer.h"

#include <new>

namespace layoutreader {

LayerLoader* LayerLoader::loader()
{
    // Gives null rather than throwing when memory runs out.
    auto* loader = new (std::nothrow) LayerLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* LayerLoader::createNode(e2d::Node*, LytReader*)
{
    return e2d::Layer::create();
}

void LayerLoader::onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                                        LytReader* reader)
{
    // The cast holds for derived loaders too only while their createNode makes a kind of Layer.
    if (name == "isTouchEnabled")
        static_cast<e2d::Layer*>(node)->setTouchEnabled(value);
    else if (name == "isAccelerometerEnabled")
        static_cast<e2d::Layer*>(node)->setAccelerometerEnabled(value);
    else if (name == "isMouseEnabled" || name == "isKeyboardEnabled")
        return; // no mouse or keyboard layer input here: taken and ignored
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

} // namespace layoutreader
