/*
 * Builds one line of text centred on a stretched band sprite and hands the band back as a single
 * node, the label being its child.
 */
#include "common/window/HintLine.h"

#include "common/CommonDefines.h"
#include "library/ScreenUtility.h"
#include "scene/Node.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

namespace {

constexpr float kBandHeight = 64.0f;
constexpr unsigned kFontSize = 28;

} // namespace

e2d::Node* createHintLine(const std::string& text, float width)
{
    e2d::ui::Scale9Sprite* band = e2d::ui::Scale9Sprite::createWithSpriteFrameName("window_short_message.png");
    e2d::Label* label = createTTFLabel(text, kFontSize);
    // Either part missing gives null, so no caller gets an empty band.
    if (band == nullptr || label == nullptr)
    {
        return nullptr;
    }
    band->setPreferredSize(e2d::Size(width, kBandHeight));
    label->setTextColor(e2d::Color4B(255, 255, 255, 255));
    label->setAnchorPoint(kCommonAnchorCenter);
    // For width 400 this is (200, 34): 64 / 2 + 2.
    label->setPosition(e2d::Vec2(width / 2.0f, kBandHeight / 2.0f + 2.0f));
    band->addChild(label);
    return band;
}
