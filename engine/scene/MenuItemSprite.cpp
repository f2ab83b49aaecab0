/*
 * Keeps up to three image nodes as children and shows one of them according to the item's state.
 * The image setters swap a child and then call updateImagesVisibility(), while selected() and
 * unselected() switch the images directly during a touch. The image pointers are not retained
 * separately, so they are valid as long as the nodes remain children.
 */
#include "scene/MenuItemSprite.h"

#include <new>

namespace e2d {
namespace {

// Child tags under which the images can be found with getChildByTag(); the switching here uses the
// pointers instead.
constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

void setVisibleIfPresent(Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, const Callback& callback)
{
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const Callback& callback)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    if (item && item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback))
    {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const Callback& callback)
{
    // Must come first: it sets enabled_, which the image setters read through
    // updateImagesVisibility().
    initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (normalImage_)
        setContentSize(normalImage_->getContentSize());
    // Lets a tint or opacity set on the item reach its images.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The new image must not have a parent yet. Passing null removes the current image and leaves the
// content size as it was.
void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == normalImage_)
        return;
    if (image)
    {
        addChildWithTag(image, 0, kNormalTag);
        // With this anchor and a position of (0, 0), the image's lower-left corner sits on the
        // item's origin and fills its content box.
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (normalImage_)
        removeChild(normalImage_, true);
    normalImage_ = image;
    if (normalImage_)
        setContentSize(normalImage_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    // The normal image is already a child and cannot be adopted twice. An item created with the
    // same node for normal and selected therefore has no selected image, and selected() keeps
    // showing the normal one.
    if (image == normalImage_ || image == selectedImage_)
        return;
    if (image)
    {
        addChildWithTag(image, 0, kSelectedTag);
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (selectedImage_)
        removeChild(selectedImage_, true);
    selectedImage_ = image;
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == normalImage_ || image == disabledImage_)
        return;
    if (image)
    {
        addChildWithTag(image, 0, kDisabledTag);
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (disabledImage_)
        removeChild(disabledImage_, true);
    disabledImage_ = image;
    updateImagesVisibility();
}

// Decides from enabled_ and the images present, not from selected_, so replacing an image during a
// press brings back the normal look.
void MenuItemSprite::updateImagesVisibility()
{
    if (!enabled_ && disabledImage_)
    {
        setVisibleIfPresent(normalImage_, false);
        setVisibleIfPresent(selectedImage_, false);
        disabledImage_->setVisible(true);
        return;
    }
    setVisibleIfPresent(normalImage_, true);
    setVisibleIfPresent(selectedImage_, false);
    setVisibleIfPresent(disabledImage_, false);
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    // Without a normal image just the flag changes and the images are left alone.
    if (!normalImage_)
        return;
    setVisibleIfPresent(disabledImage_, false);
    if (selectedImage_)
    {
        normalImage_->setVisible(false);
        selectedImage_->setVisible(true);
    }
    else
    {
        // No selected image to switch to, so the normal one stays in view.
        normalImage_->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (!normalImage_)
        return;
    normalImage_->setVisible(true);
    setVisibleIfPresent(selectedImage_, false);
    setVisibleIfPresent(disabledImage_, false);
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    // The flag has to change first because updateImagesVisibility() reads it.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

} // namespace e2d
