/*
 * Builds a system-font label from a layout. The node starts as a bare label, and each handler then
 * sets one aspect of it or passes an unknown name to NodeLoader. Alignment is the special case:
 * the layout gives the horizontal and vertical values as separate properties, but the label sets
 * both at once, so the handler reads the current value of the other axis back from the label. That
 * reading goes through member pointers, since the label's alignment fields are protected.
 */
#include "layout-reader/LabelTTFLoader.h"

#include "core/Log.h"
#include "text/Label.h"

#include <new>

namespace layoutreader {

namespace {

// Names the label's protected alignment members; only ever used as a pointer to member of Label.
struct LabelAlignments : e2d::Label
{
    // Naming the field through the derived struct is what lets the compiler allow access to a
    // protected member. As the field belongs to Label, the pointer has type "member of Label" and
    // works on any Label, so no LabelAlignments object need ever exist.
    static constexpr e2d::TextHAlignment e2d::Label::*kHorizontal = &LabelAlignments::hAlignment_;
    static constexpr e2d::TextVAlignment e2d::Label::*kVertical = &LabelAlignments::vAlignment_;
};

} // namespace

e2d::TextHAlignment LabelTTFLoader::horizontalAlignment(const e2d::Label* label)
{
    // The member pointer is applied to the label directly, with no cast; the label must not be
    // null.
    return label->*LabelAlignments::kHorizontal;
}

e2d::TextVAlignment LabelTTFLoader::verticalAlignment(const e2d::Label* label)
{
    return label->*LabelAlignments::kVertical;
}

LabelTTFLoader* LabelTTFLoader::loader()
{
    // Gives null rather than throwing when memory runs out; otherwise the loader is autoreleased.
    auto* loader = new (std::nothrow) LabelTTFLoader();
    if (loader)
        loader->autorelease();
    return loader;
}

e2d::Node* LabelTTFLoader::createNode(e2d::Node*, LytReader*)
{
    return e2d::Label::create();
}

void LabelTTFLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                            const e2d::Color3B& color, LytReader* reader)
{
    if (name == "color")
        node->setColor(color);
    else
        NodeLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

void LabelTTFLoader::onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                                          LytReader* reader)
{
    if (name == "opacity")
        node->setOpacity(value);
    else
        NodeLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                               const e2d::BlendFunc& blendFunc, LytReader* reader)
{
    if (name == "blendFunc")
        static_cast<e2d::Label*>(node)->setBlendFunc(blendFunc);
    else
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, blendFunc, reader);
}

void LabelTTFLoader::onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                             const std::string& fontTTF, LytReader* reader)
{
    // A font property on this label names a system font, not a bitmap font file as in
    // LabelBMFontLoader.
    if (name == "fontName")
        static_cast<e2d::Label*>(node)->setSystemFontName(fontTTF);
    else
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, fontTTF, reader);
}

void LabelTTFLoader::onHandlePropTypeText(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                          const std::string& text, LytReader* reader)
{
    if (name == "string")
        static_cast<e2d::Label*>(node)->setString(text);
    else
        NodeLoader::onHandlePropTypeText(node, parent, name, text, reader);
}

void LabelTTFLoader::onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                float value, LytReader* reader)
{
    // The size is passed on as it was handed in; this handler applies no scaling or limit.
    if (name == "fontSize")
        static_cast<e2d::Label*>(node)->setSystemFontSize(value);
    else
        NodeLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                    int value, LytReader* reader)
{
    if (name == "horizontalAlignment" || name == "verticalAlignment")
    {
        // Both alignments count 0 to 2.
        if (value < 0 || value > 2)
        {
            // The range is checked before the cast to an enum, so a value such as 3 never reaches
            // the label. The property then counts as handled: the label keeps its alignment and
            // NodeLoader is not asked.
            e2d::log("LytReader: %s %d is out of range; ignored", name.c_str(), value);
            return;
        }
        // Only one axis changes per call. With horizontal at 1, a "verticalAlignment" of 2 reads
        // the 1 back and sets the pair (1, 2), so the two properties may come in either order
        // without undoing each other.
        auto* label = static_cast<e2d::Label*>(node);
        if (name == "horizontalAlignment")
            label->setAlignment(static_cast<e2d::TextHAlignment>(value), verticalAlignment(label));
        else
            label->setAlignment(horizontalAlignment(label), static_cast<e2d::TextVAlignment>(value));
    }
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                          const e2d::Size& size, LytReader* reader)
{
    if (name == "dimensions")
        static_cast<e2d::Label*>(node)->setDimensions(size.width, size.height);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, size, reader);
}

} // namespace layoutreader
