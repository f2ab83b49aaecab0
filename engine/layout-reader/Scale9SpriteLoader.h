/*
 * Declares the loader for nine-slice sprites: createNode makes the node and the handlers fill it
 * in, one value type per handler.
 */
#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes a nine-slice sprite anchored at its corner and takes its frame, colour, opacity,
// preferred size and the four insets.
class Scale9SpriteLoader : public NodeLoader
{
public:
    static Scale9SpriteLoader* loader();

protected:
    // The node returned here has to be a Scale9Sprite, because the frame, size and float handlers
    // cast to that type without a check.
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                     e2d::SpriteFrame* spriteFrame, LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
    void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                              LytReader* reader) override;
    // Overridden to swallow the property, not to apply it; removing the override would let the
    // blend function through to NodeLoader.
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
    // Handles two names differently: the content size is dropped and the preferred size is
    // applied.
    void onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Size& size,
                              LytReader* reader) override;
    void onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                               LytReader* reader) override;
};

} // namespace layoutreader
