/*
 * Helpers for restyling labels and sprites that already exist, and for making a sprite from a
 * name. A null label or sprite is ignored, and a resource that cannot be found is reported without
 * stopping the caller.
 */
#include "scenes/develop/DevelopParts.h"

#include "core/Log.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

namespace {
constexpr const char* kBodyFont = "TsukuBRdGothicStd-D.otf";
constexpr float kBodyLineHeight = 35.0f;
} // namespace

void useBodyFontOnEnter(e2d::Label* label)
{
    if (label == nullptr)
    {
        return;
    }
    // The work waits until the label enters the scene. The callback belongs to the label whose raw
    // pointer it captures.
    label->setOnEnterCallback([label] {
        e2d::TTFConfig config = label->getTTFConfig();
        // A label the layout made with a system font carries its size there.
        if (config.fontFilePath.empty())
        {
            config.fontSize = static_cast<int>(label->getSystemFontSize());
        }
        config.fontFilePath = kBodyFont;
        if (!label->setTTFConfig(config))
        {
            e2d::log("useBodyFontOnEnter: the body font could not be loaded");
        }
        // Set after the font and also when loading it failed, so the spacing is the same either
        // way.
        label->setLineHeight(kBodyLineHeight);
    });
}

void setScale9SpriteFrameWithName(e2d::ui::Scale9Sprite* sprite, const std::string& frameName)
{
    if (sprite == nullptr)
    {
        return;
    }
    e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr)
    {
        e2d::log("setScale9SpriteFrameWithName: no frame %s", frameName.c_str());
        return;
    }
    // Read before the swap, since the new frame can bring its own size.
    const e2d::Size size = sprite->getPreferredSize();
    sprite->setSpriteFrame(frame);
    sprite->setPreferredSize(size);
}

e2d::Sprite* createSpriteImage(const std::string& name)
{
    e2d::Sprite* sprite = e2d::Sprite::createEmpty();
    if (sprite == nullptr || !setSpriteImage(sprite, name))
    {
        return nullptr;
    }
    return sprite;
}
