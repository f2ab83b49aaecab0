/*
 * Declares the loader for labels drawn with a system font. Its overrides each take the names they
 * know for one value type and leave the rest to NodeLoader. The two static readers serve the
 * alignment handler, which must supply both axes whenever one changes, and are public so that
 * other code can use them as well.
 */
#pragma once

#include "layout-reader/NodeLoader.h"
#include "text/TextAlignment.h"

namespace e2d {
// A forward declaration is enough, as the header only uses pointers to Label.
class Label;
} // namespace e2d

namespace layoutreader {

// Makes an empty label and takes its system font, size, text, alignments, dimensions, colour,
// opacity and blend function.
class LabelTTFLoader : public NodeLoader
{
public:
    // Returns an autoreleased loader, or null if allocation fails; retain it to keep it.
    static LabelTTFLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
    void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                              LytReader* reader) override;
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
    void onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                 const std::string& fontTTF, LytReader* reader) override;
    void onHandlePropTypeText(e2d::Node* node, e2d::Node* parent, const std::string& name, const std::string& text,
                              LytReader* reader) override;
    void onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                    LytReader* reader) override;
    // Takes both alignments, each from 0 to 2; other numbers are logged and ignored.
    void onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, const std::string& name, int value,
                                        LytReader* reader) override;
    void onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Size& size,
                              LytReader* reader) override;

public:
    // The label's current alignments (the label keeps them without getters).
    static e2d::TextHAlignment horizontalAlignment(const e2d::Label* label);
    // Like its horizontal counterpart, this reads the field straight from the label, which must
    // not be null.
    static e2d::TextVAlignment verticalAlignment(const e2d::Label* label);
};

} // namespace layoutreader
