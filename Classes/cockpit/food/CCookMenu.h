#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "data/CDatabaseFood.h"

#include <functional>

class CBaseScene;

// The game's dish list window, opened for one of seven purposes with a shop category.
// TODO: the layer from "CCookMenuLayer" with its food buttons, sorts, selection and close
// sorts and tutorials; until the cook menu is built the window keeps what it was set up with
// and hands its callbacks on unchanged.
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

    // Runs with the chosen dish for the kinds that return one (Sell, Take, Give); the menu
    // closes right after.
    void setSelectCallback(std::function<void(const CFoodData&)> callback) { selectCallback_ = std::move(callback); }
    // Runs once the menu has finished closing.
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    // True when it started a tutorial.
    bool checkTutorial();

    Kind getKind() const { return kind_; }
    ShopCategory getCategory() const { return category_; }
    bool isShown() const { return shown_; }

private:
    CCookMenu() = default;

    CBaseScene* ownerScene_ = nullptr; // not retained
    Kind kind_ = Kind::Cook;
    ShopCategory category_ = 1;
    bool shown_ = false;
    std::function<void(const CFoodData&)> selectCallback_;
    std::function<void()> closeCallback_;
};
