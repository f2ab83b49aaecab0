/*
 * Builds a plain sprite and applies stored properties to it. A handler acts on the one property
 * name it knows and hands other names to the NodeLoader handler of the same type. Colour and
 * opacity go through the Node interface, while frame, flip and blending need the cast to Sprite
 * and so depend on createNode having made the node.
 */
#include "layout-reader/SpriteLoader.h"

#include "scene/Sprite.h"

#include <new>

namespace layoutreader {

SpriteLoader* SpriteLoader::loader()
{
    // Allocation failure gives null here, not an exception. The result is autoreleased, so it
    // needs a retain to outlive the pool.
    auto* loader = new (std::nothrow) SpriteLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* SpriteLoader::createNode(e2d::Node*, LytReader*)
{
    // The sprite starts without a frame, so it stays empty if no usable displayFrame follows.
    return e2d::Sprite::createEmpty();
}

void SpriteLoader::onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                               e2d::SpriteFrame* spriteFrame, LytReader* reader)
{
    // The name differs from the one the nine-slice loader matches, which is spriteFrame. Returning
    // the base call is legal because both functions return void.
    if (name != "displayFrame")
        return NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, spriteFrame, reader);
    // A null frame is skipped and the sprite keeps what it shows.
    if (spriteFrame)
        static_cast<e2d::Sprite*>(node)->setSpriteFrame(spriteFrame);
}

void SpriteLoader::onHandlePropTypeFlip(e2d::Node* node, e2d::Node* parent, const std::string& name, bool flipX,
                                        bool flipY, LytReader* reader)
{
    if (name != "flip")
        return NodeLoader::onHandlePropTypeFlip(node, parent, name, flipX, flipY, reader);
    auto* sprite = static_cast<e2d::Sprite*>(node);
    // Both axes are written each time, so a stored false clears an earlier flip.
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
}

void SpriteLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                          const e2d::Color3B& color, LytReader* reader)
{
    if (name == "color")
        node->setColor(color);
    else
        NodeLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

void SpriteLoader::onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                                        LytReader* reader)
{
    if (name == "opacity")
        node->setOpacity(value);
    else
        NodeLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void SpriteLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                             const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    if (name == "blendFunc")
        static_cast<e2d::Sprite*>(node)->setBlendFunc(blendFunc);
    else
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

} // namespace layoutreader
