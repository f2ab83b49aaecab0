#pragma once

#include "scene/MenuItemSprite.h"

#include <string>

namespace e2d {

class SpriteFrame;

// A sprite menu item whose images are made from image files or sprite frames.
class MenuItemImage : public MenuItemSprite
{
public:
    // An item without images or callback.
    static MenuItemImage* create();

    bool init() override;
    // Each non-empty file name becomes a sprite; an empty one no image.
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const Callback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
};

} // namespace e2d
