/*
 * Builds a gradient layer from a layout. The layer is made bare and each handler then sets one end
 * of the gradient, its direction or its blend function, casting the node to the type made here.
 * Names a handler does not take go to LayerLoader, so the plain layer switches still apply.
 */
#include "layout-reader/LayerGradientLoader.h"

#include "scene/LayerGradient.h"

#include <new>

namespace layoutreader {

LayerGradientLoader* LayerGradientLoader::loader()
{
    // Gives null rather than throwing when memory runs out, hence the check before autorelease.
    auto* loader = new (std::nothrow) LayerGradientLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* LayerGradientLoader::createNode(e2d::Node*, LytReader*)
{
    return e2d::LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                 const e2d::Color3B& color, LytReader* reader)
{
    // The two ends are set separately, so a layout may give just one. A plain "color" is not taken
    // here and goes on to LayerLoader.
    if (name == "startColor")
        static_cast<e2d::LayerGradient*>(node)->setStartColor(color);
    else if (name == "endColor")
        static_cast<e2d::LayerGradient*>(node)->setEndColor(color);
    else
        LayerLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

void LayerGradientLoader::onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                               uint8_t value, LytReader* reader)
{
    // Opacity is held apart from colour for each end, so a gradient can fade out without changing
    // colour.
    if (name == "startOpacity")
        static_cast<e2d::LayerGradient*>(node)->setStartOpacity(value);
    else if (name == "endOpacity")
        static_cast<e2d::LayerGradient*>(node)->setEndOpacity(value);
    else
        LayerLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                    const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    if (name == "blendFunc")
        static_cast<e2d::LayerGradient*>(node)->setBlendFunc(blendFunc);
    else
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

void LayerGradientLoader::onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                const e2d::Vec2& point, LytReader* reader)
{
    // The point is used as a direction, not a position, and is passed on without being normalised
    // here.
    if (name == "vector")
        static_cast<e2d::LayerGradient*>(node)->setDirectionVector(point);
    else
        LayerLoader::onHandlePropTypePoint(node, parent, name, point, reader);
}

} // namespace layoutreader
