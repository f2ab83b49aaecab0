#include "cockpit/food/CCookMenu.h"

#include <new>

CCookMenu* CCookMenu::create()
{
    auto* menu = new (std::nothrow) CCookMenu();
    if (menu != nullptr && menu->init())
    {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

void CCookMenu::setup(Kind kind, ShopCategory category)
{
    kind_ = kind;
    category_ = category == 0 ? 1 : category;
}

void CCookMenu::show()
{
    shown_ = true;
}

bool CCookMenu::checkTutorial()
{
    // TODO: the cook menu's tutorials; none is started until the menu is built.
    return false;
}
