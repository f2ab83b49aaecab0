/*
 * Builds a bitmap-font label from a layout. The node starts as a bare label and is filled in by
 * the handlers, one property per call, each matching a single name and passing other names to
 * NodeLoader. Colour and opacity go through the general Node setters, while blend function, font
 * and text need the label itself and so cast the node to the type that createNode makes.
 */
#include "layout-reader/LabelBMFontLoader.h"

#include "text/Label.h"

#include <new>

namespace layoutreader {

LabelBMFontLoader* LabelBMFontLoader::loader()
{
    // Gives null rather than throwing when memory runs out, hence the check before autorelease.
    auto* loader = new (std::nothrow) LabelBMFontLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* LabelBMFontLoader::createNode(e2d::Node*, LytReader*)
{
    // Neither font nor text is known yet; both arrive later through the handlers below.
    return e2d::Label::create();
}

void LabelBMFontLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                               const e2d::Color3B& color, LytReader* reader)
{
    if (name == "color")
        node->setColor(color);
    else
        NodeLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

void LabelBMFontLoader::onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                                             LytReader* reader)
{
    if (name == "opacity")
        node->setOpacity(value);
    else
        NodeLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LabelBMFontLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                  const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    if (name == "blendFunc")
        static_cast<e2d::Label*>(node)->setBlendFunc(blendFunc);
    else
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

void LabelBMFontLoader::onHandlePropTypeFntFile(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                const std::string& fntFile, LytReader* reader)
{
    // The zero vector is the second argument of the font setter; the layout property supplies only
    // the path.
    if (name == "fntFile")
        static_cast<e2d::Label*>(node)->setBMFontFilePath(fntFile, e2d::Vec2::ZERO);
    else
        NodeLoader::onHandlePropTypeFntFile(node, parent, name, fntFile, reader);
}

void LabelBMFontLoader::onHandlePropTypeText(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                             const std::string& text, LytReader* reader)
{
    // The text property is called "string" in the layout; a text under another name is left to
    // NodeLoader.
    if (name == "string")
        static_cast<e2d::Label*>(node)->setString(text);
    else
        NodeLoader::onHandlePropTypeText(node, parent, name, text, reader);
}

} // namespace layoutreader
