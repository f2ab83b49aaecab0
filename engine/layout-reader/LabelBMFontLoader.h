/*
 * Declares the loader for labels drawn with a bitmap font file. Each override takes one property
 * name for its value type and defers the rest to NodeLoader, so a new property of the same type
 * belongs in the matching override, before the fallback.
 */
#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes an empty label and takes its bitmap font, text, colour, opacity and blend function.
class LabelBMFontLoader : public NodeLoader
{
public:
    // Returns an autoreleased loader, or null if allocation fails; retain it to keep it.
    static LabelBMFontLoader* loader();

protected:
    // The handlers cast to Label, so an override of this must still make a Label.
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
    void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                              LytReader* reader) override;
    void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                   const e2d::BlendFunc& blendFunc, LytReader* reader) override;
    void onHandlePropTypeFntFile(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                 const std::string& fntFile, LytReader* reader) override;
    void onHandlePropTypeText(e2d::Node* node, e2d::Node* parent, const std::string& name, const std::string& text,
                              LytReader* reader) override;
};

} // namespace layoutreader
