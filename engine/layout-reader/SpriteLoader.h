/*
 * Declares the loader for plain sprites, where createNode makes an empty sprite and the handlers
 * fill it in by property name.
 */
#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes an empty sprite and takes its frame, flip, colour, opacity and blend function.
class SpriteLoader : public NodeLoader
{
public:
    static SpriteLoader* loader();

protected:
    // Must return a Sprite, since the frame, flip and blend handlers cast to that type without a
    // check.
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                     e2d::SpriteFrame* spriteFrame, LytReader* reader) override;
    // One property carries both flip flags, so they arrive together in a single call.
    void onHandlePropTypeFlip(e2d::Node* node, e2d::Node* parent, const std::string& name, bool flipX, bool flipY,
                              LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
    void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                              LytReader* reader) override;
    // Applied to the sprite here, unlike in Scale9SpriteLoader, which drops the same property.
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
};

} // namespace layoutreader
