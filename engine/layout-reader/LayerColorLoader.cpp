/*
 * Builds a colour layer from a layout. Each handler takes one name and hands others to
 * LayerLoader, which is how the touch and accelerometer switches still work for this layer. Colour
 * and opacity use the general Node setters, while the blend function needs the cast to LayerColor.
 */
#include "layout-reader/LayerColorLoader.h"

#include "scene/LayerColor.h"

#include <new>

namespace layoutreader {

LayerColorLoader* LayerColorLoader::loader()
{
    // Gives null rather than throwing when memory runs out, hence the check before autorelease.
    auto* loader = new (std::nothrow) LayerColorLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* LayerColorLoader::createNode(e2d::Node*, LytReader*)
{
    // The layer is made without arguments; its colour and opacity come later as properties.
    return e2d::LayerColor::create();
}

void LayerColorLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                              const e2d::Color3B& color, LytReader* reader)
{
    if (name == "color")
        node->setColor(color);
    else
        LayerLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

void LayerColorLoader::onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                                            LytReader* reader)
{
    if (name == "opacity")
        node->setOpacity(value);
    else
        LayerLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LayerColorLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                 const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    if (name == "blendFunc")
        static_cast<e2d::LayerColor*>(node)->setBlendFunc(blendFunc);
    else
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

} // namespace layoutreader
