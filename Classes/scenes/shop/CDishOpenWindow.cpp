/*
 * Asks whether a locked dish slot should be opened and reports the answer. The layer reads the
 * shop's points and the slot's cost, fills its labels and decides whether the open button works;
 * its button events go to the window that owns it. The window runs the callback on consent and
 * dismisses the layer in either case. No points are spent and no slot is opened here: that is left
 * to the callback. A window must come from create(), since setup, show, close and open use layer_
 * without a check.
 */
#include "scenes/shop/CDishOpenWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <new>

const CLytBindings<CDishOpenWindowLayer>& CDishOpenWindowLayer::lytBindings()
{
    // Built on the first call and then shared by all instances of the layer.
    static const CLytBindings<CDishOpenWindowLayer> bindings{
        "Classes/scenes/shop/CDishOpenWindow",
        {LYT_MEMBER(CDishOpenWindowLayer, mpWindowLayer), LYT_MEMBER(CDishOpenWindowLayer, mpTitleLabel),
         LYT_MEMBER(CDishOpenWindowLayer, mpIcon), LYT_MEMBER(CDishOpenWindowLayer, mpCurrentCpLabel),
         LYT_MEMBER(CDishOpenWindowLayer, mpCostLabel), LYT_MEMBER(CDishOpenWindowLayer, mpOpenButton),
         LYT_MEMBER(CDishOpenWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CDishOpenWindowLayer, onCloseButtonPushed),
         LYT_CONTROL_HANDLER(CDishOpenWindowLayer, onOpenButtonPushed)},
        {}};
    return bindings;
}

void CDishOpenWindowLayer::setup(const CMainCharacterData& chef, unsigned slot)
{
    const ShopCategory shop = chef.shopCategory;
    const std::uint32_t cp = CSavedataUtility::getSavedataShop()->getCP(shop);
    const std::uint32_t cost = CDatabase::getGameParameterDatabase()->getDishOpenCP(shop, slot);
    if (mpCurrentCpLabel != nullptr)
    {
        mpCurrentCpLabel->setString(std::to_string(cp) + "CP");
    }
    if (mpCostLabel != nullptr)
    {
        mpCostLabel->setString("-" + std::to_string(cost) + "CP");
    }
    setSpriteFrameWithName(mpIcon, chef.getCategoryIconFileName());
    if (mpOpenButton != nullptr)
    {
        // Exactly enough is enough: at a cost of 300, 300 points enable the button and 299 do not.
        // The comparison is made once per setup, so points gained later need another setup.
        mpOpenButton->setEnabled(cp >= cost);
    }
}

CDishOpenWindow* CDishOpenWindowLayer::getWindow() const
{
    // Null when the owner is some other type; the button handlers then do nothing.
    return dynamic_cast<CDishOpenWindow*>(getOwner());
}

void CDishOpenWindowLayer::onOpenButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CDishOpenWindow* window = getWindow())
    {
        window->open();
    }
}

void CDishOpenWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CDishOpenWindow* window = getWindow())
    {
        window->close();
    }
}

CDishOpenWindow* CDishOpenWindow::create()
{
    auto* window = new (std::nothrow) CDishOpenWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    // A window whose init failed was never autoreleased, so it is deleted directly; deleting null
    // does nothing.
    delete window;
    return nullptr;
}

bool CDishOpenWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CDishOpenWindowLayer>("CDishOpenWindow");
    return layer_ != nullptr;
}

void CDishOpenWindow::setup(const CMainCharacterData& chef, unsigned slot)
{
    layer_->setup(chef, slot);
}

void CDishOpenWindow::show()
{
    layer_->show();
}

void CDishOpenWindow::close()
{
    if (!layer_->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    layer_->dismiss();
}

void CDishOpenWindow::open()
{
    // Pushes that arrive while the layer takes no input are dropped, so the callback does not run
    // for them.
    if (!layer_->isInputEnabled())
    {
        return;
    }
    if (callback_)
    {
        callback_();
    }
    close();
}

void CDishOpenWindow::onTapOutside()
{
    close();
}
