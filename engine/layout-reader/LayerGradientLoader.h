/*
 * Declares the gradient layer's loader, built on LayerLoader so that the general layer properties
 * keep working. Start and end values share a handler per value type and are told apart by name.
 */
#pragma once

#include "layout-reader/LayerLoader.h"

namespace layoutreader {

// Makes a gradient layer and takes its two colours, two opacities, blend function and direction.
class LayerGradientLoader : public LayerLoader
{
public:
    // Returns an autoreleased loader, or null if allocation fails.
    static LayerGradientLoader* loader();

protected:
    // Must make a LayerGradient, since the handlers cast to it unchecked.
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
    void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                              LytReader* reader) override;
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
    void onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Vec2& point,
                               LytReader* reader) override;
};

} // namespace layoutreader
