/*
 * Builds a nine-slice sprite and applies stored properties to it. Each handler compares the
 * property name with those it knows, applies or deliberately drops a match, and passes other names
 * to the NodeLoader handler of the same type. The handlers keep no state of their own: what they
 * set goes straight to the node. Order matters for the frame, which resets the insets to zero and
 * so has to come before the inset floats.
 */
#include "layout-reader/Scale9SpriteLoader.h"

#include "math/Rect.h"
#include "ui/Scale9Sprite.h"

#include <new>

namespace layoutreader {

Scale9SpriteLoader* Scale9SpriteLoader::loader()
{
    // The nothrow form gives null instead of throwing when memory runs out, hence the test before
    // autorelease. The caller gets an autoreleased object and has to retain it to keep it longer.
    auto* loader = new (std::nothrow) Scale9SpriteLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* Scale9SpriteLoader::createNode(e2d::Node*, LytReader*)
{
    e2d::ui::Scale9Sprite* sprite = e2d::ui::Scale9Sprite::create();
    // The anchor is set here, before properties are applied, so it is only a starting value.
    if (sprite)
        sprite->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
    return sprite;
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                     e2d::SpriteFrame* spriteFrame, LytReader* reader)
{
    // A null frame still counts as handled: the sprite stays as it was and the base class is not
    // asked.
    if (name == "spriteFrame")
    {
        // Zero cap insets: the default slicing until the record's own insets, which come after.
        if (spriteFrame)
            static_cast<e2d::ui::Scale9Sprite*>(node)->setSpriteFrame(spriteFrame, e2d::Rect::ZERO);
    }
    else
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, spriteFrame, reader);
}

void Scale9SpriteLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                const e2d::Color3B& color, LytReader* reader)
{
    if (name == "color")
        node->setColor(color);
    else
        NodeLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

void Scale9SpriteLoader::onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                              uint8_t value, LytReader* reader)
{
    if (name == "opacity")
        node->setOpacity(value);
    else
        NodeLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

// Matching the name here keeps the property from reaching NodeLoader, so a stored blend function
// has no effect on this node type.
void Scale9SpriteLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                   const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    if (name == "blendFunc")
        return; // the slices keep their own blending: taken and ignored
    NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

void Scale9SpriteLoader::onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                              const e2d::Size& size, LytReader* reader)
{
    if (name == "contentSize")
        return; // the preferred size sizes the sprite; the stored content size is stale
    // The spelling has to match the stored property name exactly; a corrected spelling would send
    // the size to NodeLoader instead.
    if (name == "preferedSize")
        static_cast<e2d::ui::Scale9Sprite*>(node)->setPreferredSize(size);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, size, reader);
}

void Scale9SpriteLoader::onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                               LytReader* reader)
{
    // The cast is unchecked and comes before the name test, so node must be a Scale9Sprite, as
    // createNode makes, even for floats that end up in NodeLoader.
    auto* sprite = static_cast<e2d::ui::Scale9Sprite*>(node);
    // The four insets arrive as separate properties and are applied one at a time, so an inset
    // that is not stored keeps the value it had after the frame was set.
    if (name == "insetLeft")
        sprite->setInsetLeft(value);
    else if (name == "insetTop")
        sprite->setInsetTop(value);
    else if (name == "insetRight")
        sprite->setInsetRight(value);
    else if (name == "insetBottom")
        sprite->setInsetBottom(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

} // namespace layoutreader
