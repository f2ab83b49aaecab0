/*
 * Sells a shop's fever for golden eggs in two steps. The layer shows the cost and enables its
 * button while the eggs suffice; a push reaches the window, which opens a confirmation box. Only
 * confirm() spends: it takes the eggs, adds the fever points and runs the callback, unless the
 * shop is already in fever. The cost is asked for again at each of these steps, not stored.
 * create() and setup() must come before the rest, since layer_ is used unchecked and shop_ is set
 * by setup.
 */
#include "scenes/shop/CFeverWindow.h"

#include "app/Analytics.h"
#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

namespace {
// The same amount as kGaugeFullPoints in CFeverGauge.cpp, the points at which that bar is full, so
// the two belong together.
constexpr std::uint32_t kEggFeverPoints = 2000;
} // namespace

const CLytBindings<CFeverWindowLayer>& CFeverWindowLayer::lytBindings()
{
    static const CLytBindings<CFeverWindowLayer> bindings{
        "Classes/scenes/shop/CFeverWindow",
        {LYT_MEMBER(CFeverWindowLayer, mpWindowLayer), LYT_MEMBER(CFeverWindowLayer, mpCostLabel),
         LYT_MEMBER(CFeverWindowLayer, mpFeverButton), LYT_MEMBER(CFeverWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CFeverWindowLayer, onCloseButtonPushed),
         LYT_CONTROL_HANDLER(CFeverWindowLayer, onFeverButtonPushed)},
        {}};
    return bindings;
}

void CFeverWindowLayer::updateParameters(ShopCategory shop)
{
    const std::uint32_t cost = CSavedataUtility::getInstance()->getFeverEggCost(shop);
    // Having exactly the cost is enough: with a cost of 5, 5 eggs enable the button and 4 turn the
    // label red.
    const bool affordable = CSavedataUtility::getSavedataUser()->getEgg() >= cost;
    if (mpCostLabel != nullptr)
    {
        char text[32];
        std::snprintf(text, sizeof text, "-%u", cost);
        // The white font drawn in the panel's inks: brown, or red for eggs short.
        mpCostLabel->setColor(affordable ? kTextBrown : kPanelTextRed);
        mpCostLabel->setString(text);
    }
    if (mpFeverButton != nullptr)
    {
        mpFeverButton->setEnabled(affordable);
    }
}

CFeverWindow* CFeverWindowLayer::getWindow() const
{
    return dynamic_cast<CFeverWindow*>(getOwner());
}

void CFeverWindowLayer::onFeverButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    // Checked here because the window's handler does not check it, unlike close(), which does so
    // itself.
    if (!isInputEnabled())
    {
        return;
    }
    if (CFeverWindow* window = getWindow())
    {
        window->onFeverButtonPushed();
    }
}

void CFeverWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CFeverWindow* window = getWindow())
    {
        window->close();
    }
}

CFeverWindow* CFeverWindow::create()
{
    auto* window = new (std::nothrow) CFeverWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CFeverWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CFeverWindowLayer>("CFeverWindow");
    return layer_ != nullptr;
}

void CFeverWindow::setup(ShopCategory shop, bool refresh)
{
    shop_ = shop;
    layer_->updateParameters(shop);
    if (refresh)
    {
        // Repeats each second, so a changed egg count or cost reaches the label and the button. It
        // reads shop_ at each tick and so follows a later setup for another shop.
        scheduleCallback([this](float) { layer_->updateParameters(shop_); }, 1.0f, "update");
    }
}

void CFeverWindow::show()
{
    layer_->show();
}

void CFeverWindow::close()
{
    if (!layer_->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    layer_->dismiss();
}

void CFeverWindow::onTapOutside()
{
    close();
}

void CFeverWindow::onFeverButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    const std::uint32_t cost = CSavedataUtility::getInstance()->getFeverEggCost(shop_);
    CMessageWindow* box = CMessageWindow::createInRunningScene();
    if (box == nullptr)
    {
        // Without a box there is nothing to confirm, so no eggs are spent and the window stays
        // open.
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "使用%u个金蛋，进入狂热状态吗？", cost);
    box->setup("确认", text, "取消", nullptr);
    // The box sits above this window, which stays open under it until the choice.
    box->addButton("狂热状态！", [this] { confirm(); });
    box->show(true);
}

void CFeverWindow::confirm()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    CSavedataShop* shops = CSavedataUtility::getSavedataShop();
    // The shop may have gone into fever while the box was open. Then nothing is spent and the
    // callback does not run, but the window still closes.
    if (!shops->isFever(shop_))
    {
        const std::uint32_t cost = rules->getFeverEggCost(shop_);
        trackEvent("使用金蛋", "フィーバー", "", static_cast<int>(cost));
        CSavedataUtility::getSavedataUser()->subEgg(cost);
        shops->addFeverPoint(shop_, kEggFeverPoints);
        if (callback_)
        {
            // Runs last, so that the callback finds both the eggs and the fever points already
            // booked.
            callback_();
        }
    }
    // Dismissed directly, since close() would add its click sound and could refuse while input is
    // off.
    layer_->dismiss();
}
