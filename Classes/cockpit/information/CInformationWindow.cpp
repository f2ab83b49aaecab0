/*
 * Shows the app version and support id, a strip of app icons and buttons that lead to the news,
 * support mail, rights and review pages. The layer fills in the labels and the strip when its
 * layout is loaded, and its handlers pass each tap to the owning window. The window's
 * onButtonPushed() does the actual work, so the four page buttons share one click sound and one
 * switch. Closing by button or by outside touch ends in close(), which works only while the
 * layer's input is enabled.
 */
#include "cockpit/information/CInformationWindow.h"

#include "app/Analytics.h"
#include "app/CServiceSettings.h"
#include "app/CSupportServerManager.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/information/CHomeAdView.h"
#include "cockpit/information/CRightsWindow.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/PlatformNotice.h"
#include "core/Touch.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "text/Label.h"

#include <new>

const CLytBindings<CInformationWindowLayer>& CInformationWindowLayer::lytBindings()
{
    static const CLytBindings<CInformationWindowLayer> bindings{
        "Classes/cockpit/information/CInformationWindow",
        {LYT_MEMBER(CInformationWindowLayer, mpWindowLayer), LYT_MEMBER(CInformationWindowLayer, mpVersionLabel),
         LYT_MEMBER(CInformationWindowLayer, mpSupportLabel), LYT_MEMBER(CInformationWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CInformationWindowLayer, onBlogButtonPushed),
         LYT_CONTROL_HANDLER(CInformationWindowLayer, onMailButtonPushed),
         LYT_CONTROL_HANDLER(CInformationWindowLayer, onRightsButtonPushed),
         LYT_CONTROL_HANDLER(CInformationWindowLayer, onReviewButtonPushed),
         LYT_CONTROL_HANDLER(CInformationWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CInformationWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    e2d::Node* panel = mpWindowLayer;
    // The lambda keeps the panel pointer as it is at load time, not the member.
    claimTouchesOn(this, [panel](e2d::Touch* touch) { return isTouchOnPanel(panel, touch); });
    if (mpVersionLabel != nullptr)
        mpVersionLabel->setString("v" + getAppVersion());
    if (mpSupportLabel != nullptr)
        mpSupportLabel->setString("支援ID: " + CSavedataUtility::getSavedataUser()->getSupportId());
    showHomeAd();
    if (mpCloseButton != nullptr)
    {
        // Read before any slide moves the button; showButton() uses it as the place to slide to
        // once the window has opened.
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

void CInformationWindowLayer::showHomeAd()
{
    if (mpWindowLayer == nullptr)
        return;
    homeAd_ = CHomeAdView::create();
    if (homeAd_ == nullptr)
        return;
    // In the panel's space. The scale also shrinks the spacing, so icons stand 130 * 0.9 = 117
    // apart.
    homeAd_->setPosition(e2d::Vec2(120.0f, 176.0f));
    homeAd_->setScale(0.9f);
    // Each call adds a new strip and points homeAd_ at it; onNodeLoaded() makes the one call here.
    mpWindowLayer->addChild(homeAd_);
}

void CInformationWindowLayer::showButton()
{
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CInformationWindowLayer::dismiss()
{
    // There is no input check at this level; the window's close() makes it before calling.
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CInformationWindowLayer>::dismiss();
}

void CInformationWindowLayer::forward(int button)
{
    // The button travels as an int because the enum is nested in the window class, which the
    // header defines after this layer. The values passed must be those of InformationButton.
    if (auto* window = dynamic_cast<CInformationWindow*>(getOwner()))
        window->onButtonPushed(static_cast<CInformationWindow::InformationButton>(button));
}

void CInformationWindowLayer::onBlogButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    forward(CInformationWindow::kNewsPage);
}

void CInformationWindowLayer::onMailButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    forward(CInformationWindow::kSupportMail);
}

void CInformationWindowLayer::onRightsButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    forward(CInformationWindow::kRightsWindow);
}

void CInformationWindowLayer::onReviewButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    forward(CInformationWindow::kReviewPage);
}

void CInformationWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
        return;
    if (auto* window = dynamic_cast<CInformationWindow*>(getOwner()))
        window->close();
}

CInformationWindow* CInformationWindow::create()
{
    auto* window = new (std::nothrow) CInformationWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    // Also reached when init() fails, and deleting null does nothing. A window that succeeds is
    // autoreleased, so the caller has to add it to a parent to keep it.
    delete window;
    return nullptr;
}

bool CInformationWindow::init()
{
    if (!CWindowBase::init())
        return false;
    layer_ = setupWindowLayer<CInformationWindowLayer>("CInformationWindow");
    return layer_ != nullptr;
}

NodesUnderWindows CInformationWindow::getNodesWindowsWouldHide()
{
    return {{this}, {}, {}};
}

void CInformationWindow::show()
{
    if (layer_ != nullptr)
        layer_->show();
}

void CInformationWindow::close()
{
    // Covers the outside touch too, which reaches close() without passing the layer's own check.
    if (layer_ == nullptr || !layer_->isInputEnabled())
        return;
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

void CInformationWindow::onTapOutside()
{
    close();
}

void CInformationWindow::onButtonPushed(InformationButton button)
{
    CArborSound::playSe(CArborSound::Se::Click);
    CServiceSettings* settings = CServiceSettings::getInstance();
    switch (button)
    {
    case kNewsPage:
        openPageAndTell(settings->getNewsUrl(), "the news page");
        break;
    case kSupportMail:
        // The support id goes into the mail request, and the result of opening the mail is turned
        // into the notice shown to the player.
        showPlatformNotice(mailNotice(openSupportMail(settings->getMailAddress(), CSupportServerManager::kApplication,
                                                      CSavedataUtility::getSavedataUser()->getSupportId())));
        break;
    case kRightsWindow:
        // Without a parent there is nowhere to put the new window, so it is dropped to its
        // autorelease and nothing opens.
        if (CRightsWindow* rights = CRightsWindow::create(); rights != nullptr && getParent() != nullptr)
        {
            // Above this window, which stays open under it.
            getParent()->addChild(rights);
            // Comes after addChild() because showing measures the rights text, whose font is
            // settled only on the stage.
            rights->show();
        }
        break;
    case kReviewPage:
        // Recorded before the page is opened, so the tap counts even if the page cannot be shown.
        trackEvent("评论", "情报画面的评论按钮", "", 0);
        tellOfPage(openReviewPage());
        break;
    }
}
