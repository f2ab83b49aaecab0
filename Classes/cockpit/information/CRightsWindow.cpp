#include "cockpit/information/CRightsWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "core/Touch.h"
#include "extension/ControlButton.h"
#include "extension/ScrollView.h"

#include <algorithm>
#include <new>

const CLytBindings<CRightsWindowLayer>& CRightsWindowLayer::lytBindings()
{
    static const CLytBindings<CRightsWindowLayer> bindings{
        "Classes/cockpit/information/CRightsWindow",
        {LYT_MEMBER(CRightsWindowLayer, mpWindowLayer), LYT_MEMBER(CRightsWindowLayer, mpScroll),
         LYT_MEMBER(CRightsWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CRightsWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CRightsWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    claimTouchesOn(this, [this](e2d::Touch* touch) {
        if (mpWindowLayer == nullptr)
            return false;
        e2d::Rect box = mpWindowLayer->getBoundingBox();
        if (e2d::Node* window = getParent())
            box.origin += window->getPosition();
        return box.containsPoint(touch->getLocation());
    });
    if (mpScroll != nullptr)
    {
        // The text's container is as tall as the text, so the whole of it can be scrolled to.
        e2d::Node* container = mpScroll->getContainer();
        float height = mpScroll->getViewSize().height;
        if (container != nullptr)
        {
            for (e2d::Node* child : container->getChildren())
                height = std::max(height, child->getBoundingBox().getMaxY());
        }
        mpScroll->setContentSize(e2d::Size(mpScroll->getViewSize().width, height));
        mpScroll->setContentOffset(mpScroll->minContainerOffset(), false);
    }
    if (mpCloseButton != nullptr)
    {
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

void CRightsWindowLayer::showButton()
{
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CRightsWindowLayer::dismiss()
{
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CRightsWindowLayer>::dismiss();
}

void CRightsWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
        return;
    if (auto* window = dynamic_cast<CRightsWindow*>(getOwner()))
        window->close();
}

CRightsWindow* CRightsWindow::create()
{
    auto* window = new (std::nothrow) CRightsWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CRightsWindow::init()
{
    if (!CWindowBase::init())
        return false;
    layer_ = setupWindowLayer<CRightsWindowLayer>("CRightsWindow");
    return layer_ != nullptr;
}

void CRightsWindow::show()
{
    if (layer_ != nullptr)
        layer_->show();
}

void CRightsWindow::close()
{
    if (layer_ == nullptr || !layer_->isInputEnabled())
        return;
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

bool CRightsWindow::onTouchBegan(e2d::Touch*, e2d::Event*)
{
    close();
    return true;
}
