#pragma once

#include "scene/MenuItem.h"

namespace e2d {

// A menu item showing one of three nodes (normally sprites): normal, selected and disabled.
// Each image is a child of the item while set (tags 1, 2, 3), anchored at (0, 0).
class MenuItemSprite : public MenuItem
{
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const Callback& callback = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const Callback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Shows the disabled image when disabled and it has one, else the normal image.
    virtual void updateImagesVisibility();

    // The item's content size follows the normal image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }

    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite, const Callback& callback);

protected:
    MenuItemSprite() = default;

    Node* normalImage_ = nullptr;   // a child while set; not retained beyond that
    Node* selectedImage_ = nullptr; // a child while set
    Node* disabledImage_ = nullptr; // a child while set
};

} // namespace e2d
