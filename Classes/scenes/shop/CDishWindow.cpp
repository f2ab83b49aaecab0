/*
 * Fills and animates the detail panel of one dish, working on nodes that the layout owns.
 * setRootNode comes first: it looks up the children, makes the panel keep touches from what lies
 * beneath and leaves it hidden at scale 0. setup then writes the food, its ingredient stocks and
 * its sale state, and open and dismiss scale the panel in and out. Missing children are logged
 * once and skipped from then on, and without a root the panel stays inert.
 */
#include "scenes/shop/CDishWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "data/CDatabase.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>

namespace {
constexpr float kDishPanelSeconds = 0.1f;
constexpr int kNameTag = 1;
constexpr int kPriceTag = 2;
constexpr int kStateTag = 3;
constexpr int kStuffTag = 4;
constexpr int kCategoryTag = 6;
} // namespace

void CDishWindow::setRootNode(e2d::Node* root)
{
    root_ = root;
    if (root_ == nullptr)
    {
        e2d::log("CDishWindow: no panel");
        return;
    }
    // A child of the wrong type counts as missing, because the cast gives null for it.
    name_ = dynamic_cast<e2d::Label*>(root_->getChildByTag(kNameTag));
    price_ = dynamic_cast<e2d::Label*>(root_->getChildByTag(kPriceTag));
    state_ = dynamic_cast<e2d::Label*>(root_->getChildByTag(kStateTag));
    stuffs_ = root_->getChildByTag(kStuffTag);
    category_ = dynamic_cast<e2d::Sprite*>(root_->getChildByTag(kCategoryTag));
    if (name_ == nullptr || price_ == nullptr || state_ == nullptr || stuffs_ == nullptr || category_ == nullptr)
    {
        e2d::log("CDishWindow: the panel lacks one of its children");
    }
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        e2d::Node* panel = root_;
        touches->onTouchBegan = [panel](e2d::Touch* touch, e2d::Event*) {
            // A hidden panel lets touches through. While it shrinks it is still visible and goes
            // on taking them, until Hide ends the dismissal.
            return panel->isVisible() && isTouchOnPanel(panel, touch);
        };
        root_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, root_);
    }
    root_->setScale(0.0f);
    root_->setVisible(false);
}

void CDishWindow::setup(const CSavedataShop::Unit::FoodSet& set)
{
    // An empty slot leaves the earlier dish's texts in place; closing the panel for it is the
    // caller's task, as CShopLayer::updateDish does.
    if (root_ == nullptr || set.foodId == 0)
    {
        return;
    }
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(set.foodId);
    if (name_ != nullptr)
    {
        name_->setString(food.name);
    }
    if (price_ != nullptr)
    {
        price_->setString(std::to_string(food.price) + "G");
    }
    if (state_ != nullptr)
    {
        state_->setString(food.getSaleStateLabel());
    }
    const std::uint32_t stuffIds[] = {food.stuffIds.first, food.stuffIds.second};
    for (int i = 0; i < 2; ++i)
    {
        e2d::Node* entry = stuffs_ != nullptr ? stuffs_->getChildByTag(i) : nullptr;
        if (entry == nullptr)
        {
            continue;
        }
        const std::uint32_t stuffId = stuffIds[i];
        // An ingredient id of 0 means there is none: a food with the ids (12, 0) shows entry 0 and
        // hides entry 1. Visibility is set both ways, as the same entry serves the next dish.
        entry->setVisible(stuffId != 0);
        if (stuffId == 0)
        {
            continue;
        }
        const CNeoStuffData stuff = CDatabase::getNeoStuffDatabase()->getDataWithID(stuffId);
        setSpriteFrameWithName(dynamic_cast<e2d::Sprite*>(entry->getChildByTag(1)), stuff.getImageFileName());
        if (auto* stock = dynamic_cast<e2d::Label*>(entry->getChildByTag(2)))
        {
            const std::uint32_t count = CSavedataUtility::getSavedataNeoStuff()->getStock(stuffId);
            // A stock of 0 is drawn in the red digits.
            stock->setBMFontFilePath(count > 0 ? kNumberFont : kRedNumberFont);
            stock->setString(std::to_string(count));
        }
    }
    char icon[32];
    std::snprintf(icon, sizeof icon, "icon_category_%u_2.png", food.shopCategory);
    setSpriteFrameWithName(category_, icon);
    changeSaleState(CSavedataUtility::getSavedataFood()->getSaleState(food.id));
}

void CDishWindow::changeSaleState(std::uint32_t state)
{
    // An unchanged state returns early, so refreshing the panel does not restart the running
    // pulse.
    if (state == shownState_)
    {
        return;
    }
    shownState_ = state;
    if (state_ == nullptr)
    {
        return;
    }
    state_->stopAllActions();
    // The stopped pulse may have left the label anywhere between 1.0 and 1.1.
    state_->setScale(1.0f);
    switch (state)
    {
    case CSavedataFood::Unit::kSaleStateRevival:
        state_->setColor(kPanelTextOrange);
        break;
    case CSavedataFood::Unit::kSaleStateNew:
        state_->setColor(e2d::Color3B(0, 80, 255));
        break;
    case CSavedataFood::Unit::kSaleStateRegular:
        state_->setColor(e2d::Color3B(0, 0, 0));
        // A regular dish returns here and stays still; the other states go on to the pulse, which
        // repeats every 0.4 + 0.2 + 0.2 = 0.8 seconds.
        return;
    default:
        break;
    }
    state_->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::DelayTime::create(0.4f), e2d::ScaleTo::create(0.2f, 1.1f), e2d::ScaleTo::create(0.2f, 1.0f), nullptr)));
}

void CDishWindow::dismiss()
{
    if (root_ == nullptr)
    {
        return;
    }
    // Stops an opening still under way, which would otherwise scale against the closing.
    root_->stopAllActions();
    root_->runAction(
        e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(kDishPanelSeconds, 0.0f), e2d::Hide::create()));
}

void CDishWindow::open()
{
    if (root_ == nullptr)
    {
        return;
    }
    // Stops a dismissal still under way; its Hide at the end would make the reopened panel vanish.
    root_->stopAllActions();
    root_->setVisible(true);
    root_->runAction(e2d::ScaleTo::create(kDishPanelSeconds, 1.0f));
}
