#include "cockpit/food/CShopSelectWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"

#include <new>

// ---- CShopSelectWindowLayer ----

const CLytBindings<CShopSelectWindowLayer>& CShopSelectWindowLayer::lytBindings()
{
    using L = CShopSelectWindowLayer;
    static const CLytBindings<L> bindings{
        "Classes/cockpit/food/CShopSelectWindow",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpButtonNode), LYT_MEMBER(L, mpCloseButton)},
        {LYT_CONTROL_HANDLER(L, onShopButtonPushed), LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CShopSelectWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    if (mpCloseButton != nullptr)
    {
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

void CShopSelectWindowLayer::setup()
{
    if (mpButtonNode == nullptr)
    {
        return;
    }
    const std::uint32_t open = CSavedataUtility::getInstance()->getOpenShopCount();
    for (e2d::Node* button : mpButtonNode->getChildren())
    {
        const int tag = button->getTag();
        button->setVisible(tag >= 1 && static_cast<std::uint32_t>(tag) <= open);
    }
}

void CShopSelectWindowLayer::show()
{
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CShopSelectWindowLayer>::show();
}

void CShopSelectWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CShopSelectWindowLayer::dismiss()
{
    if (!isInputEnabled())
    {
        return;
    }
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CShopSelectWindowLayer>::dismiss();
}

CShopSelectWindow* CShopSelectWindowLayer::ownerWindow() const
{
    return dynamic_cast<CShopSelectWindow*>(getOwner());
}

void CShopSelectWindowLayer::onShopButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    CShopSelectWindow* window = ownerWindow();
    if (!isInputEnabled() || button == nullptr || window == nullptr)
    {
        return;
    }
    if (button->getTag() < 1 || button->getTag() > 6)
    {
        e2d::log("CShopSelectWindowLayer: no shop %d", button->getTag());
        return;
    }
    window->select(static_cast<ShopCategory>(button->getTag()));
}

void CShopSelectWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CShopSelectWindow* window = ownerWindow())
    {
        window->close();
    }
}

// ---- CShopSelectWindow ----

CShopSelectWindow* CShopSelectWindow::create()
{
    auto* made = new (std::nothrow) CShopSelectWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CShopSelectWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CShopSelectWindowLayer>("CShopSelectWindow");
    return mpLayer != nullptr;
}

void CShopSelectWindow::setup()
{
    mpLayer->setup();
}

void CShopSelectWindow::show()
{
    mpLayer->show();
}

void CShopSelectWindow::select(ShopCategory shop)
{
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (selectCallback_)
    {
        const std::function<void(ShopCategory)> callback = selectCallback_;
        callback(shop);
    }
}

void CShopSelectWindow::close()
{
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

bool CShopSelectWindow::onTouchBegan(e2d::Touch*, e2d::Event*)
{
    close();
    return true;
}
