/*
 * Builds the images of a menu item from file names or sprite frames and hands them to the sprite
 * item, which owns the switching between them. Each route ends in the base setters, so the
 * replacement of children and the choice of the visible image happen there.
 */
#include "scene/MenuItemImage.h"

#include "scene/Sprite.h"

#include <new>

namespace e2d {
namespace {

Node* spriteOrNull(const std::string& file)
{
    return file.empty() ? nullptr : Sprite::create(file);
}

} // namespace

MenuItemImage* MenuItemImage::create()
{
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->init())
    {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

// Runs the full sprite init, so the anchor, the enabled flag and the cascades are set up even
// before images are supplied.
bool MenuItemImage::init()
{
    return initWithNormalImage("", "", "", nullptr);
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const Callback& callback)
{
    return initWithNormalSprite(spriteOrNull(normalImage), spriteOrNull(selectedImage), spriteOrNull(disabledImage),
                                callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    // Each call makes a new sprite, which replaces the previous image child; the item's content
    // size follows it.
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

} // namespace e2d
