/*
 * Runs the main menu's panel from the loaded layout to its removal. Loading sets what the player
 * may see from the save data, show() scales the panel in, and dismiss() scales it out and then
 * removes the owning window. Both animations finish in a callback, and inputEnabled_ is the gate
 * between them: it turns true at the end of the opening and false as soon as a dismiss starts.
 * Button pushes pass that gate and go on to the owner, which must be a CMainMenuWindow for
 * anything to happen.
 */
#include "cockpit/CMainMenuWindowLayer.h"

#include "cockpit/CMainMenuWindow.h"
#include "common/CommonDefines.h"
#include "common/NewMark.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Layer.h"

namespace {
// The config save part's new mark of the upgrade entry.
constexpr std::uint32_t kUpgradeNewMark = 2;
} // namespace

const CLytBindings<CMainMenuWindowLayer>& CMainMenuWindowLayer::lytBindings()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const CLytBindings<CMainMenuWindowLayer> bindings{
        "Classes/cockpit/CMainMenuWindow",
        {LYT_MEMBER(CMainMenuWindowLayer, mpWindowLayer), LYT_MEMBER(CMainMenuWindowLayer, mpBalloonButton),
         LYT_MEMBER(CMainMenuWindowLayer, mpBalloonCover), LYT_MEMBER(CMainMenuWindowLayer, mpBalloonNew),
         LYT_MEMBER(CMainMenuWindowLayer, mpEatNew), LYT_MEMBER(CMainMenuWindowLayer, mpShopNew),
         LYT_MEMBER(CMainMenuWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CMainMenuWindowLayer, onButtonPushed),
         LYT_CONTROL_HANDLER(CMainMenuWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CMainMenuWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Taps on the panel stay with the menu; only taps outside reach the window and close it.
    if (auto* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
            // With no panel there is no area to test, so the touch is left to others.
            if (mpWindowLayer == nullptr)
            {
                return false;
            }
            // In the panel's own space its rectangle starts at (0, 0), so the test holds wherever
            // the panel stands on the screen.
            const e2d::Vec2 point = mpWindowLayer->convertToNodeSpace(touch->getLocation());
            const e2d::Size& size = mpWindowLayer->getContentSize();
            return e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(point);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }

    const bool unlocked = CSavedataUtility::getInstance()->isUpgradeUnlocked();
    if (mpBalloonCover != nullptr)
    {
        mpBalloonCover->setVisible(!unlocked);
    }
    if (mpBalloonButton != nullptr)
    {
        mpBalloonButton->setEnabled(unlocked);
        // The cover stands in the locked button's place: none of the button shows around it.
        mpBalloonButton->setVisible(unlocked);
    }
    if (mpBalloonNew != nullptr)
    {
        // Both conditions count: a locked entry shows no mark even while the save still holds it
        // as new.
        mpBalloonNew->setVisible(unlocked && CSavedataUtility::getSavedataConfig()->isNew(kUpgradeNewMark));
        playNewMarkPulse(mpBalloonNew);
    }
    // The cast gives the braced list a single element type, which the range loop needs. The close
    // button becomes visible again in showButton().
    for (e2d::Node* hidden : {mpEatNew, mpShopNew, static_cast<e2d::Node*>(mpCloseButton)})
    {
        if (hidden != nullptr)
        {
            hidden->setVisible(false);
        }
    }
}

void CMainMenuWindowLayer::show()
{
    // shown_ is never set back, so a layer opens once; a call after dismiss() does nothing either.
    if (shown_)
    {
        return;
    }
    shown_ = true;
    setVisible(true);
    auto* opened = e2d::CallFunc::create([this] {
        inputEnabled_ = true;
        showButton();
    });
    if (mpWindowLayer == nullptr)
    {
        // Without a panel there is nothing to scale, but the callback still has to run or input
        // would never open.
        runAction(opened);
        return;
    }
    // The scale must be 0 before the action starts, as ScaleTo grows from whatever scale it finds.
    mpWindowLayer->setScale(0.0f);
    mpWindowLayer->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 1.0f), opened, nullptr));
}

void CMainMenuWindowLayer::showButton()
{
    if (mpCloseButton == nullptr)
    {
        return;
    }
    mpCloseButton->setVisible(true);
    // Read before the next line moves the button away, so that the slide ends where the layout
    // placed it.
    closeButtonHome_ = mpCloseButton->getPosition();
    // A button 80 wide starts at x = -80 and slides right to its home.
    mpCloseButton->setPositionX(-mpCloseButton->getContentSize().width);
    mpCloseButton->runAction(e2d::MoveTo::create(0.1f, closeButtonHome_));
}

void CMainMenuWindowLayer::dismiss()
{
    // Also ignores a dismiss during the opening and a second one during the shrinking.
    if (!inputEnabled_)
    {
        return;
    }
    inputEnabled_ = false;
    // Fetched now and captured by value, because the callback runs only after the shrinking.
    e2d::Node* window = getOwner();
    auto* removeWindow = e2d::CallFunc::create([window] {
        if (window != nullptr)
        {
            window->removeFromParent();
        }
    });
    if (mpWindowLayer != nullptr)
    {
        mpWindowLayer->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 0.0f), removeWindow, nullptr));
    }
    else
    {
        runAction(removeWindow);
    }
    if (mpCloseButton != nullptr)
    {
        // A slide-in still running would compete with the slide-out over the button's position.
        mpCloseButton->stopAllActions();
        mpCloseButton->runAction(e2d::MoveTo::create(
            0.1f, e2d::Vec2(-mpCloseButton->getContentSize().width, mpCloseButton->getPositionY())));
    }
}

void CMainMenuWindowLayer::onButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    auto* window = dynamic_cast<CMainMenuWindow*>(getOwner());
    if (button == nullptr || window == nullptr || !inputEnabled_)
    {
        return;
    }
    // The tag is cast unchecked, so each button wired to this handler needs a ButtonKind value as
    // its tag.
    const auto kind = static_cast<CMainMenuWindow::ButtonKind>(button->getTag());
    // The opener may take the menu away; the layer stays alive until this push is done.
    retain();
    window->onButtonPushed(kind);
    if (kind == CMainMenuWindow::ButtonKind::Upgrade)
    {
        if (mpBalloonNew != nullptr)
        {
            mpBalloonNew->setVisible(false);
        }
        // The save's mark is cleared even when the layout has no mark node, so the next menu opens
        // without it.
        CSavedataUtility::getSavedataConfig()->setNew(kUpgradeNewMark, false);
    }
    // This may destroy the layer, so no member may be used after it.
    release();
}

void CMainMenuWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!inputEnabled_)
    {
        return;
    }
    // Closing is asked of the window, not done here by dismiss(), so the window decides how it
    // closes.
    if (auto* window = dynamic_cast<CMainMenuWindow*>(getOwner()))
    {
        window->close();
    }
}
