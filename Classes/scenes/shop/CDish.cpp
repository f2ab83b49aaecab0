/*
 * Draws one dish slot of the shop table and plays its effects. setRootNode must come first: it
 * finds the slot's nodes by tag and notes the dish's resting height. setup then shows the slot as
 * holding food, open for a dish, next to be unlocked or locked, and starts or clears the sparkle.
 * The animations work on the same dish sprite, so place stops the others before it begins, and
 * shownState_ remembers which sale state the sparkle was last set for.
 */
#include "scenes/shop/CDish.h"

#include "common/SpreadApart.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseFood.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "scenes/shop/CShopLayer.h"
#include "text/Label.h"

#include <cstdio>
#include <string>

namespace {
constexpr int kButtonTag = 1;
constexpr int kDishTag = 2;
constexpr int kPlateTag = 3;
constexpr int kCountTag = 4;
// The count's dark tag: white digits on the white plate's rim would lose a digit.
constexpr int kCountBackTag = 5;
constexpr float kDropHeight = 50.0f;
// The "+nCP" popups: three screen points a font pixel.
constexpr float kCPPopupScale = 3.0f;
} // namespace

void CDish::setRootNode(e2d::Node* root)
{
    root_ = root;
    if (root_ == nullptr)
    {
        return;
    }
    button_ = dynamic_cast<e2d::extension::ControlButton*>(root_->getChildByTag(kButtonTag));
    dish_ = dynamic_cast<e2d::Sprite*>(root_->getChildByTag(kDishTag));
    plate_ = root_->getChildByTag(kPlateTag);
    plateSprite_ = plate_ != nullptr ? dynamic_cast<e2d::Sprite*>(plate_->getChildByTag(0)) : nullptr;
    plateLabel_ = plate_ != nullptr ? dynamic_cast<e2d::Label*>(plate_->getChildByTag(1)) : nullptr;
    count_ = dynamic_cast<e2d::Label*>(root_->getChildByTag(kCountTag));
    countTag_ = root_->getChildByTag(kCountBackTag);
    if (button_ == nullptr || dish_ == nullptr || plateSprite_ == nullptr || plateLabel_ == nullptr ||
        count_ == nullptr)
    {
        e2d::log("CDish: the slot root tagged %d lacks one of its children", root_->getTag());
    }
    // Made transparent rather than invisible: the dish or the plate is what the player sees in its
    // place.
    if (button_ != nullptr)
    {
        button_->setOpacity(0);
    }
    if (dish_ != nullptr)
    {
        // Must be read while the dish is at rest, since place drops it to this height each time.
        restY_ = dish_->getPositionY();
    }
}

// Food hides the plate and shows the dish with its count; without food the plate tells what the
// slot offers.
void CDish::setup(const CSavedataShop::Unit::FoodSet& set, ShopCategory shop, unsigned slot)
{
    if (root_ == nullptr)
    {
        return;
    }
    const bool hasFood = set.foodId != 0;
    if (dish_ != nullptr)
    {
        dish_->setVisible(hasFood);
    }
    // A window over the table keeps the counts out of sight until it goes (a sale under it too).
    for (e2d::Node* count : {static_cast<e2d::Node*>(count_), countTag_})
    {
        if (count != nullptr)
        {
            count->setVisible(hasFood);
        }
    }
    if (plate_ != nullptr)
    {
        plate_->setVisible(!hasFood);
    }
    if (hasFood)
    {
        const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(set.foodId);
        if (dish_ != nullptr)
        {
            dish_->setTextureFromFile(food.getSmallImageFileName());
        }
        if (count_ != nullptr)
        {
            const std::uint32_t count = set.getCookableCount();
            // A dish that cannot be cooked any more shows its 0 in the red font.
            count_->setBMFontFilePath(count > 0 ? kNumberFont : kRedNumberFont);
            count_->setString(std::to_string(count));
        }
        startStateEffect(CSavedataUtility::getSavedataFood()->getSaleState(set.foodId));
        // Leaves before the plate code and the clearing at the end, which are for slots without
        // food.
        return;
    }
    if (set.opened)
    {
        if (plateLabel_ != nullptr)
        {
            plateLabel_->setString("出售");
        }
        setSpriteFrameWithName(plateSprite_, "table_button_1.png");
    }
    else if (CSavedataUtility::getInstance()->isNextLockedSlot(shop, slot))
    {
        // Of the locked slots, only the next one to be opened carries a plate with an offer.
        setSpriteFrameWithName(plateSprite_, "table_button_0.png");
        if (plateLabel_ != nullptr)
        {
            plateLabel_->setString("开放");
        }
    }
    else
    {
        if (plateLabel_ != nullptr)
        {
            plateLabel_->setString("");
        }
        if (plate_ != nullptr)
        {
            // Undoes the showing above: a slot locked further on shows no plate at all.
            plate_->setVisible(false);
        }
    }
    // The next dish placed here shows its sparkle afresh.
    root_->removeChildByTag(kStateEffectTag, true);
    // Has to go with the removal. If the old state stayed, a new dish in the same state would be
    // taken as already shown and get no sparkle.
    shownState_ = 0;
}

// Does nothing when the state is unchanged, so repeated setups let a running sparkle go on instead
// of restarting it. Any other state removes the old effect, and only the new and revival states
// add one.
void CDish::startStateEffect(std::uint32_t state)
{
    if (root_ == nullptr || state == shownState_)
    {
        return;
    }
    root_->removeChildByTag(kStateEffectTag, true);
    if ((state == CSavedataFood::Unit::kSaleStateNew || state == CSavedataFood::Unit::kSaleStateRevival) &&
        dish_ != nullptr)
    {
        if (e2d::ParticleSystemQuad* sparkle = e2d::ParticleSystemQuad::create("food_new.plist"))
        {
            // A quarter of the dish's height above its position: 20 points up for a dish 80 high.
            const e2d::Vec2 at = dish_->getPosition() + e2d::Vec2(0.0f, dish_->getContentSize().height * 0.25f);
            sparkle->setPosition(at);
            root_->addChildWithTag(sparkle, 0, kStateEffectTag);
        }
    }
    shownState_ = state;
}

void CDish::startSelectedAnimation()
{
    if (dish_ == nullptr)
    {
        return;
    }
    // Fades to about half and back in 0.6 seconds, without end. The tag lets stopSelectedAnimation
    // end this action alone.
    e2d::Action* blink = e2d::RepeatForever::create(
        e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(0.3f, 127), e2d::FadeTo::create(0.3f, 255)));
    blink->setTag(kSelectedActionTag);
    dish_->runAction(blink);
}

void CDish::stopSelectedAnimation()
{
    if (dish_ != nullptr)
    {
        // The blink may be cut off at half opacity, so full opacity is set by hand.
        dish_->setOpacity(255);
        dish_->stopActionByTag(kSelectedActionTag);
    }
}

void CDish::pop()
{
    if (dish_ != nullptr)
    {
        dish_->runAction(e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(0.075f, 1.2f),
                                                             e2d::ScaleTo::create(0.075f, 1.0f)));
    }
}

// Climbs from the slot's root to the shop layer above it and uses that layer's popup node. Outside
// a shop layer nothing is shown.
void CDish::showCPEffect(unsigned n)
{
    for (e2d::Node* node = root_; node != nullptr; node = node->getParent())
    {
        if (auto* layer = dynamic_cast<CShopLayer*>(node))
        {
            showCPEffect(n, layer->getPopupNode());
            return;
        }
    }
}

void CDish::showCPEffect(unsigned n, e2d::Node* popups)
{
    if (popups == nullptr || root_ == nullptr)
    {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "+%uCP", n);
    // White digits outlined in the text brown: they read on the white plates and the counter.
    e2d::Label* popup = createBitmapFontLabel(text, kOutlinedNumberFont);
    if (popup == nullptr)
    {
        return;
    }
    // The popup hangs under another parent than the slot, so the slot's anchor point goes through
    // world space into the popup node's space.
    popup->setPosition(popups->convertToNodeSpace(root_->convertToWorldSpace(root_->getAnchorPointInPoints())));
    popup->setScale(kCPPopupScale);
    popups->addChild(popup);
    // The fever's sales come faster than a popup rises out of the next one's way: the new one starts
    // at the dish and lifts the others still rising over it until each stands whole.
    spreadApart(popups->getChildren(), [](const e2d::Node* shown) { return shown->getBoundingBox(); });
    // Rises 30 points in one second, stays solid for the first 0.8 and fades in the last 0.2, then
    // removes itself, so popups do not pile up.
    popup->runAction(e2d::Sequence::createWithTwoActions(
        e2d::Spawn::createWithTwoActions(
            e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, 30.0f)),
            e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(0.8f), e2d::FadeTo::create(0.2f, 0))),
        e2d::RemoveSelf::create(true)));
}

// Drops the dish onto the table after the delay, then squashes it to 0.8 of its height and back,
// 0.15 seconds in all. The sequence ends with the dish visible whatever setup chose, so it is
// meant for a slot that holds food.
void CDish::place(float delay)
{
    if (dish_ == nullptr)
    {
        return;
    }
    // Ends a blink, a pop or an earlier drop that would fight over opacity, scale or position.
    dish_->stopAllActions();
    // Measured from restY_, not the present height, so a drop cut short does not lift the next
    // one.
    dish_->setPosition(e2d::Vec2(dish_->getPositionX(), restY_ + kDropHeight));
    dish_->setVisible(false);
    dish_->setOpacity(0);
    dish_->runAction(e2d::Sequence::create(
        e2d::Hide::create(), e2d::DelayTime::create(delay), e2d::Show::create(),
        e2d::Spawn::createWithTwoActions(e2d::FadeIn::create(0.05f),
                                         e2d::MoveTo::create(0.05f, e2d::Vec2(dish_->getPositionX(), restY_))),
        e2d::EaseSineOut::create(e2d::ScaleTo::createXY(0.05f, 1.0f, 0.8f)),
        e2d::EaseSineIn::create(e2d::ScaleTo::createXY(0.05f, 1.0f, 1.0f)), nullptr));
}
