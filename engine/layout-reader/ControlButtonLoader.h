#pragma once

#include "layout-reader/ControlLoader.h"

namespace layoutreader {

// Makes a push button and takes its per-state titles, fonts, colours and backgrounds ("|1",
// "|2", "|3" select the normal, highlighted and disabled states), its label anchor, preferred
// size and zoom switch; the rest as any control. Then the button keeps its title colours as the
// layout left them (ControlButton::getLayoutTitleColorForState).
class ControlButtonLoader : public ControlLoader
{
public:
    static ControlButtonLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    bool parseProperties(e2d::Node* node, e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                               LytReader* reader) override;
    void onHandlePropTypeString(e2d::Node* node, e2d::Node* parent, const std::string& name, const std::string& text,
                                LytReader* reader) override;
    void onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                 const std::string& fontTTF, LytReader* reader) override;
    void onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                    LytReader* reader) override;
    void onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Vec2& point,
                               LytReader* reader) override;
    void onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Size& size,
                              LytReader* reader) override;
    void onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                     e2d::SpriteFrame* spriteFrame, LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Color3B& color,
                                LytReader* reader) override;
};

} // namespace layoutreader
