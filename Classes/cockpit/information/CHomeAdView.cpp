/*
 * Builds a row of tappable app icons from a fixed table and opens the page that belongs to the
 * tapped one. init() turns each offered entry into a menu item and stores the entry's table index
 * as its tag. onIconTapped() hands that tag to the service settings to get the link, so the table
 * order and the links must agree.
 */
#include "cockpit/information/CHomeAdView.h"

#include "app/CServiceSettings.h"
#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "common/window/PlatformNotice.h"
#include "core/Log.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"

#include <cstdio>
#include <new>

// Entry 2 is an app of another platform.
const CHomeAdView::HouseAdEntry CHomeAdView::kHouseAds[kEntryCount] = {
    {1, true}, {2, true}, {0, false}, {3, true}, {4, true},
};

CHomeAdView* CHomeAdView::create()
{
    auto* view = new (std::nothrow) CHomeAdView();
    if (view != nullptr && view->init())
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool CHomeAdView::init()
{
    if (!e2d::Node::init())
        return false;
    e2d::Menu* menu = e2d::Menu::create();
    if (menu == nullptr)
        return false;
    // Counts the icons placed, apart from the table index, so skipped entries leave no gap. Entry
    // 3 is the third icon and stands at 130 * 2 = 260.
    int shown = 0;
    for (int index = 0; index < kEntryCount; ++index)
    {
        const HouseAdEntry& entry = kHouseAds[index];
        if (!entry.shown)
            continue;
        char frame[32];
        std::snprintf(frame, sizeof(frame), "app_icon_%02d.png", entry.iconNumber);
        // The item takes a separate sprite for each state, so the darkening of the selected one
        // leaves the normal one alone.
        e2d::Sprite* normal = e2d::Sprite::createWithSpriteFrameName(frame);
        e2d::Sprite* selected = e2d::Sprite::createWithSpriteFrameName(frame);
        if (normal == nullptr || selected == nullptr)
        {
            e2d::log("CHomeAdView: no sprite frame %s", frame);
            continue;
        }
        selected->setColor(e2d::Color3B(127, 127, 127));
        e2d::MenuItemSprite* item =
            e2d::MenuItemSprite::create(normal, selected, [this](e2d::Ref* sender) { onIconTapped(sender); });
        if (item == nullptr)
            continue;
        item->setPosition(e2d::Vec2(kIconSpacing * static_cast<float>(shown), 0.0f));
        // The tag is the index and not the icon number: entry 1 has tag 1 but icon 2.
        item->setTag(index);
        menu->addChild(item);
        ++shown;
    }
    // With the menu at the view's origin, the first icon's position is the view's own position.
    menu->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
    menu->setPosition(e2d::Vec2(0.0f, 0.0f));
    addChild(menu);
    return true;
}

void CHomeAdView::onIconTapped(e2d::Ref* sender)
{
    CArborSound::playSe(CArborSound::Se::Click);
    auto* item = dynamic_cast<e2d::Node*>(sender);
    if (item == nullptr)
        return;
    // Without the settings' link the player is told the page cannot be shown.
    openPageAndTell(CServiceSettings::getInstance()->getHouseAdUrl(item->getTag()), "the app's store page");
}
