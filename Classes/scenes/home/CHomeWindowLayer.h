#pragma once

#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "common/window/CWindowLayer.h"
#include "core/Touch.h"
#include "data/CSavedataUtility.h"
#include "extension/Control.h"
#include "extension/ControlButton.h"

#include <cstdint>

// The layer of a home window with a list (upgrades, adviser): touches on the panel are taken
// here, the close button slides in once the panel has popped in, and the window's tutorial then
// shows when still pending. Input is taken only while the window is shown.
template <class T> class CHomeWindowLayer : public CWindowLayer<T>
{
public:
    // Nothing while opening or shown.
    void show()
    {
        if (opening_ || shown_)
        {
            return;
        }
        opening_ = true;
        CWindowLayer<T>::show();
    }
    // Nothing unless shown.
    void dismiss()
    {
        if (!shown_)
        {
            return;
        }
        shown_ = false;
        CWindowLayer<T>::dismiss();
        slideCloseButtonOut(mpCloseButton);
    }
    void showButton() { slideCloseButtonIn(mpCloseButton, mpCloseButton->getPositionX()); }
    bool isShown() const { return shown_; }
    bool isOpening() const { return opening_; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

    void onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
    {
        if (!shown_)
        {
            return;
        }
        CArborSound::playSe(CArborSound::Se::Click);
        dismiss();
    }

protected:
    explicit CHomeWindowLayer(std::uint32_t tutorial) : tutorial_(tutorial) {}

    // From the layer's onNodeLoaded, once the members are bound.
    void setupPanel()
    {
        e2d::Node* panel = this->mpWindowLayer;
        claimTouchesOn(this, [panel](e2d::Touch* touch) { return isTouchOnPanel(panel, touch); });
        mpCloseButton->setVisible(false);
    }

    void onOpened() override
    {
        opening_ = false;
        shown_ = true;
        showButton();
        CSavedataUtility::getInstance()->showTutorialIfNeeded(tutorial_);
    }

    e2d::extension::ControlButton* mpCloseButton = nullptr;

private:
    std::uint32_t tutorial_;
    bool shown_ = false;
    bool opening_ = false;
};
