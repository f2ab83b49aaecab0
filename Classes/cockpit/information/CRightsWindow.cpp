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

namespace {
// The top of what node draws, in container's space. Measured through the world: a text's box
// (from its font's line metrics) can be taller than the lines it draws, and the box would leave a
// blank band above the text.
float drawnTop(e2d::Node* node, e2d::Node* container)
{
    const e2d::Vec2 top = node->convertToWorldSpace(e2d::Vec2(0.0f, node->getContentSize().height));
    return container->convertToNodeSpace(top).y;
}

// The text's container as tall as the text, so that the whole of it can be scrolled to, and the
// text from its start under the view's top edge, also when it is shorter than the view.
void fitScrollToText(e2d::extension::ScrollView* scroll)
{
    e2d::Node* container = scroll->getContainer();
    const float view = scroll->getViewSize().height;
    float text = 0.0f;
    if (container != nullptr)
    {
        for (e2d::Node* child : container->getChildren())
            text = std::max(text, drawnTop(child, container));
        if (text < view)
        {
            for (e2d::Node* child : container->getChildren())
                child->setPositionY(child->getPositionY() + view - text);
        }
    }
    scroll->setContentSize(e2d::Size(scroll->getViewSize().width, std::max(text, view)));
    scroll->setContentOffset(scroll->minContainerOffset(), false);
}
} // namespace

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

void CRightsWindowLayer::show()
{
    // Measured once the window is on the stage: the text's font is settled only then, and with it
    // the height of its lines.
    if (mpScroll != nullptr)
        fitScrollToText(mpScroll);
    CWindowLayer<CRightsWindowLayer>::show();
}

void CRightsWindow::close()
{
    if (layer_ == nullptr || !layer_->isInputEnabled())
        return;
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

void CRightsWindow::onTapOutside()
{
    close();
}
