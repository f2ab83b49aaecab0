/*
 * Declares the colour layer's loader, which adds to LayerLoader rather than replacing it: names it
 * does not take go up to that class.
 */
#pragma once

#include "layout-reader/LayerLoader.h"

namespace layoutreader {

// Makes a colour layer and takes its colour, opacity and blend function.
class LayerColorLoader : public LayerLoader
{
public:
    // Returns an autoreleased loader, or null if allocation fails.
    static LayerColorLoader* loader();

protected:
    // Must make a LayerColor, as the blend handler casts to it unchecked.
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
    void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                              LytReader* reader) override;
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
};

} // namespace layoutreader
