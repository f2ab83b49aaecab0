#pragma once

#include "cockpit/CCockpitWindowParts.h"
#include "common/window/CWindowLayer.h"
#include "extension/ControlButton.h"

// The standard window layer of the shop's windows: taps on the panel stay on it, the close
// button slides in once the panel has popped in and out as it pops out, and the panel opens once
// at a time. T binds `mpCloseButton` with the panel.
template <class T> class CShopWindowLayer : public CWindowLayer<T>
{
public:
    void onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*) override
    {
        claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(this->mpWindowLayer, touch); });
        if (mpCloseButton != nullptr)
        {
            closeButtonX_ = mpCloseButton->getPositionX();
            mpCloseButton->setVisible(false);
        }
    }

    // Nothing while open or opening.
    void show()
    {
        if (opening_ || this->isInputEnabled())
        {
            return;
        }
        opening_ = true;
        CWindowLayer<T>::show();
    }

    // Nothing unless open.
    void dismiss()
    {
        if (!this->isInputEnabled())
        {
            return;
        }
        slideCloseButtonOut(mpCloseButton);
        CWindowLayer<T>::dismiss();
    }

    void showButton() { slideCloseButtonIn(mpCloseButton, closeButtonX_); }

    e2d::Node* getWindowLayer() const { return this->mpWindowLayer; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    CShopWindowLayer() = default;

    void onOpened() override
    {
        opening_ = false;
        onShown();
    }
    // The end of the opening; the close button by default.
    virtual void onShown() { showButton(); }

    e2d::extension::ControlButton* mpCloseButton = nullptr;

private:
    float closeButtonX_ = 0.0f;
    bool opening_ = false;
};
