/*
 * Mirrors the save in the status bar: each refresh reads the current values from the save and
 * hands them to the layer, which does the drawing. The reward fly-ins work the other way round: an
 * effect node animates and calls back as icons arrive, and the callback moves the layer's counter.
 * Because the layer clamps money and eggs to the save, the reward must be saved before its icons
 * land, or the counter stops short.
 */
#include "cockpit/CCockpit.h"

#include "cockpit/CCockpitLayer.h"
#include "cockpit/CEggPopEffect.h"
#include "cockpit/CMoneyPopEffect.h"
#include "common/CommonDefines.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"

#include <new>

CCockpit* CCockpit::create()
{
    auto* cockpit = new (std::nothrow) CCockpit();
    if (cockpit != nullptr && cockpit->init())
    {
        cockpit->autorelease();
        return cockpit;
    }
    delete cockpit;
    return nullptr;
}

bool CCockpit::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    // Without the layer init fails and create deletes the object, so the other methods use layer_
    // unchecked.
    layer_ = CCockpitLayer::createFromLyt("CCockpitLayer");
    if (layer_ == nullptr)
    {
        return false;
    }
    layer_->setOwner(this);
    addChild(layer_);
    return true;
}

void CCockpit::placeAtTop()
{
    if (e2d::Node* bar = layer_->getStatusBarNode())
    {
        bar->setPosition(e2d::Vec2(0.0f, getScreenHeight() - CSavedataUtility::getTopBarHeight()));
    }
}

float CCockpit::getBottom() const
{
    e2d::Node* bar = layer_->getStatusBarNode();
    // Falls back to the height placeAtTop would give the bar, so callers can lay out against it
    // either way.
    if (bar == nullptr)
    {
        return getScreenHeight() - CSavedataUtility::getTopBarHeight();
    }
    return bar->convertToWorldSpace(e2d::Vec2::ZERO).y;
}

void CCockpit::refreshAll()
{
    refreshMoney();
    refreshStamina();
    refreshManpuku();
    refreshEgg();
}

void CCockpit::refreshMoney()
{
    layer_->setMoney(CSavedataUtility::getSavedataUser()->getMoney());
}

void CCockpit::refreshEgg()
{
    layer_->setEgg(CSavedataUtility::getSavedataUser()->getEgg());
}

void CCockpit::refreshStamina()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    layer_->setStamina(user->getStamina(), user->getStaminaMax());
    layer_->setStaminaTime(CSavedataUtility::getInstance()->getStaminaFullSeconds());
}

void CCockpit::refreshManpuku()
{
    layer_->setManpuku(CSavedataUtility::getSavedataUser()->getManpuku());
    layer_->setManpukuEffect(CSavedataUtility::getInstance()->getManpukuSeconds());
}

void CCockpit::popMoneyIcon(std::uint32_t amount, const e2d::Vec2& start, e2d::Node* parent)
{
    CMoneyPopEffect* effect = CMoneyPopEffect::create();
    // The caller's parent wins; the layer's effect node is the default.
    parent = parent != nullptr ? parent : layer_->getEffectNode();
    if (effect == nullptr || parent == nullptr)
    {
        return;
    }
    parent->addChild(effect);
    effect->setup(start, amount);
    CCockpitLayer* layer = layer_;
    // The callback holds a bare layer pointer, so the layer must live until the last coin has
    // arrived.
    effect->show([layer](std::uint32_t value) { layer->addMoney(value, true); });
}

void CCockpit::popEggIcon(std::uint32_t count, const e2d::Vec2& start)
{
    CEggPopEffect* effect = CEggPopEffect::create();
    if (effect == nullptr)
    {
        return;
    }
    addChild(effect);
    effect->setup(count, start);
    CCockpitLayer* layer = layer_;
    // Adds to the figure shown, not the saved one: with 7 shown and 10 saved, three arrivals give
    // 8, 9 and 10.
    effect->show([layer](std::uint32_t value) { layer->setEgg(layer->getEggShown() + value); });
}

void CCockpit::playManpukuEffect()
{
    layer_->playManpukuEffect();
}

e2d::Node* CCockpit::getWindowNode() const
{
    return layer_->getWindowNode();
}
