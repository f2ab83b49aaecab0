/*
 * Puts up a message window with a title, one or more pages and one or two buttons, and runs the
 * callback of the button that closes it. The window keeps the texts and callbacks, while its layer
 * owns the controls that the setup methods fill in. Setup and addButton belong before show, which
 * places the buttons and decides on the page arrow. The button handlers end in close, which acts
 * once per show.
 */
#include "common/window/CMessageWindow.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/window/CMessageWindowLayer.h"
#include "core/Director.h"
#include "core/Log.h"
#include "extension/ControlButton.h"
#include "text/Label.h"

#include <new>
#include <utility>

namespace {
std::function<void(CMessageWindow*)>& showObserver()
{
    // One observer serves all windows; until one is set it is empty, and show skips it.
    static std::function<void(CMessageWindow*)> observer;
    return observer;
}
} // namespace

CMessageWindow* CMessageWindow::create(bool speaksOfScreen)
{
    auto* window = new (std::nothrow) CMessageWindow(speaksOfScreen);
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CMessageWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CMessageWindowLayer>("CMessageWindow");
    // The other methods use layer_ unchecked, so a window without a layer must fail here and never
    // leave create.
    return layer_ != nullptr;
}

CMessageWindow* CMessageWindow::createInRunningScene(bool speaksOfScreen)
{
    CMessageWindow* window = create(speaksOfScreen);
    if (window == nullptr)
    {
        return nullptr;
    }
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        if (CCockpit* cockpit = scene->getCockpit())
        {
            cockpit->getWindowNode()->addChild(window);
        }
        else
        {
            scene->addChild(window);
        }
    }
    else if (e2d::Scene* running = e2d::Director::getInstance()->getRunningScene())
    {
        running->addChild(window);
    }
    // With no scene running the window comes back without a parent and only autoreleased: the
    // caller must add or retain it to keep it.
    return window;
}

void CMessageWindow::showMessage(const std::string& title, const std::string& text)
{
    showMessageWithCallback(title, text, nullptr);
}

void CMessageWindow::showMessageWithCallback(const std::string& title, const std::string& text,
                                             std::function<void()> onClose)
{
    if (CMessageWindow* window = createInRunningScene())
    {
        window->setup(title, text, "OK", std::move(onClose));
        window->show(true);
    }
}

void CMessageWindow::setupPages(const std::string& title, const std::vector<std::string>& pages,
                                const std::string& buttonTitle, std::function<void()> onCancel)
{
    title_ = title;
    pages_ = pages;
    buttonTitle_ = buttonTitle;
    // This callback belongs to the closing button; the added button has its own, given to
    // addButton.
    onCancel_ = std::move(onCancel);
    if (e2d::Label* label = layer_->getTitleLabel())
    {
        label->setString("【" + title + "】");
    }
    if (e2d::extension::ControlButton* button = layer_->getCancelButton())
    {
        button->setTitleForState(buttonTitle, e2d::extension::Control::State::NORMAL);
    }
}

void CMessageWindow::setup(const std::string& title, const std::string& text, const std::string& buttonTitle,
                           std::function<void()> onCancel)
{
    setupPages(title, {text}, buttonTitle, std::move(onCancel));
}

void CMessageWindow::addButton(const std::string& title, std::function<void()> onAdded)
{
    actionTitle_ = title;
    onAdded_ = std::move(onAdded);
    if (e2d::extension::ControlButton* button = layer_->getAddedButton())
    {
        button->setTitleForState(title, e2d::extension::Control::State::NORMAL);
    }
}

void CMessageWindow::setTitleColor(const e2d::Color3B& colour)
{
    if (e2d::Label* label = layer_->getTitleLabel())
    {
        label->setColor(colour);
    }
}

e2d::Node* CMessageWindow::getTitleBanner() const
{
    constexpr int kTitleBannerTag = 2;
    e2d::Label* label = layer_->getTitleLabel();
    e2d::Node* panel = label != nullptr ? label->getParent() : nullptr;
    // The banner is looked up by its tag among the title label's siblings. Null when the label,
    // its parent or the tagged child is missing, and setTitleBannerColor then does nothing.
    return panel != nullptr ? panel->getChildByTag(kTitleBannerTag) : nullptr;
}

void CMessageWindow::setTitleBannerColor(const e2d::Color3B& tint)
{
    if (e2d::Node* banner = getTitleBanner())
    {
        banner->setColor(tint);
    }
}

void CMessageWindow::show(bool animated)
{
    if (pages_.empty())
    {
        // A window shown without setup gets one empty page, so from here on there is at least one.
        pages_.emplace_back();
    }
    e2d::extension::ControlButton* cancel = layer_->getCancelButton();
    e2d::extension::ControlButton* added = layer_->getAddedButton();
    if (hasAddedButton())
    {
        // Two buttons stand 110 points either side of the middle; a lone one takes the middle
        // itself.
        cancel->setPositionX(-110.0f);
        added->setPositionX(110.0f);
        added->setVisible(true);
    }
    else
    {
        cancel->setPositionX(0.0f);
        added->setVisible(false);
    }
    if (pages_.size() >= 2)
    {
        layer_->setupArrow();
    }
    // Set before the layer and the observer run, so that an observer closing the window at once
    // gets past the check in close.
    shown_ = true;
    layer_->show(animated);
    if (showObserver())
    {
        showObserver()(this);
    }
}

void CMessageWindow::onCancelButtonPushed()
{
    close(false);
}

void CMessageWindow::onActionButtonPushed()
{
    if (!hasAddedButton())
    {
        return;
    }
    close(true);
}

void CMessageWindow::close(bool added)
{
    // A second press, or a close called from within the callback, ends here, so no callback runs
    // twice.
    if (!shown_)
    {
        return;
    }
    shown_ = false;
    // A message stands until it is closed: what plays the game by its window waits for this line.
    e2d::logInfo("CMessageWindow: closed");
    // Only the pressed button's callback is taken; clearing both members then frees what the other
    // one captured without running it.
    std::function<void()> callback = std::move(added ? onAdded_ : onCancel_);
    onAdded_ = nullptr;
    onCancel_ = nullptr;
    // The callback may open another window, or drop this one from the scene: keep it until done.
    retain();
    if (callback)
    {
        callback();
    }
    // Dismissed after the callback, so a window the callback opens is already there when this one
    // starts to go.
    layer_->dismiss(true);
    // This may drop the last reference and delete the window: touch no member after it.
    release();
}

e2d::extension::ControlButton* CMessageWindow::closeControl() const
{
    return layer_->getCancelButton();
}

void CMessageWindow::onTapOutside()
{
    // The index must be past the last page: with two pages, 0 and 1 ignore the tap and 2 accepts
    // it. The tap then goes through the layer's own handler, as a press on the button would.
    if (layer_->isInputEnabled() && pageIndex_ >= pages_.size())
    {
        layer_->onCancelButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    }
}

void CMessageWindow::setShowObserver(std::function<void(CMessageWindow*)> observer)
{
    // Replaces the observer before it; an empty function turns observing off.
    showObserver() = std::move(observer);
}
