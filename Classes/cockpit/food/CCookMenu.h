#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"

class CBaseScene;

// The game's dish list window, opened for one of seven purposes with a shop category.
// TODO: the layer from "CCookMenuLayer" with its food buttons, sorts, selection and close
// callbacks; until the cook menu is built the window keeps what it was set up with.
class CCookMenu : public CWindowBase
{
public:
    // Why the menu is opened.
    enum class Kind : unsigned
    {
        Cook = 1,
        Sell = 2,
        Develop = 3,
        Eat = 4,
        Take = 5,
        Give = 6,
        Book = 7,
    };

    // Autoreleased; null on failure.
    static CCookMenu* create();

    void setOwnerScene(CBaseScene* scene) { ownerScene_ = scene; }
    CBaseScene* getOwnerScene() const { return ownerScene_; }
    // A category of 0 stands for the first shop (bread).
    void setup(Kind kind, ShopCategory category);
    void show();

    Kind getKind() const { return kind_; }
    ShopCategory getCategory() const { return category_; }
    bool isShown() const { return shown_; }

private:
    CCookMenu() = default;

    CBaseScene* ownerScene_ = nullptr; // not retained
    Kind kind_ = Kind::Cook;
    ShopCategory category_ = 1;
    bool shown_ = false;
};
