/*
 * Offers a reward for watching a video and ties the window to the video manager's events. The
 * layer registers itself as the manager's delegate once its layout is loaded, and the play button
 * only asks the manager to play; what happens next arrives through the delegate methods. Starting
 * a video pauses the music, and failure or completion resumes it. Completion also shows a message,
 * and answering it runs the reward callback and dismisses the layer. Dismissal shrinks the panel,
 * runs the window's closed callback and then removes the window, so the reward comes before the
 * closed callback.
 */
#include "scenes/quest/window/CVideoAdWindow.h"

#include "app/Analytics.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <new>

namespace {
// The character id for the figure that takes the placeholder's place.
constexpr unsigned int kPlayerId = 7;
} // namespace

// ---- CVideoAdWindow ----

CVideoAdWindow* CVideoAdWindow::create()
{
    auto* made = new (std::nothrow) CVideoAdWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CVideoAdWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CVideoAdWindowLayer>("CVideoAdWindow");
    if (mpLayer == nullptr)
    {
        return false;
    }
    // The layer reaches the reward and closed callbacks through this pointer. Without it, dismiss
    // would shrink the panel but leave the window in its parent.
    mpLayer->setWindow(this);
    return true;
}

void CVideoAdWindow::show()
{
    mpLayer->show();
}

e2d::extension::ControlButton* CVideoAdWindow::closeControl() const
{
    return mpLayer->getCloseButton();
}

void CVideoAdWindow::onTapOutside()
{
    // The same check guards the close and play buttons, so a tap outside cannot close the window
    // when they could not.
    if (mpLayer->canClose())
    {
        CArborSound::playSe(CArborSound::Se::Click);
        mpLayer->dismiss();
    }
}

// ---- CVideoAdWindowLayer ----

const CLytBindings<CVideoAdWindowLayer>& CVideoAdWindowLayer::lytBindings()
{
    static const CLytBindings<CVideoAdWindowLayer> bindings{
        "Classes/scenes/quest/window/CVideoAdWindow",
        {LYT_MEMBER(CVideoAdWindowLayer, mpWindowLayer), LYT_MEMBER(CVideoAdWindowLayer, mpCharacterNode),
         LYT_MEMBER(CVideoAdWindowLayer, mpTitleLabel), LYT_MEMBER(CVideoAdWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CVideoAdWindowLayer, onCloseButtonPushed),
         LYT_CONTROL_HANDLER(CVideoAdWindowLayer, onPlayButtonPushed)},
        {}};
    return bindings;
}

CVideoAdWindowLayer::~CVideoAdWindowLayer()
{
    // A layer dropped without its closing animation must not stay the manager's listener.
    detachDelegate();
}

void CVideoAdWindowLayer::detachDelegate()
{
    // Asking first avoids creating a manager just to detach from it, which matters when this runs
    // from the destructor.
    if (!CVideoAdManager::hasInstance())
    {
        return;
    }
    CVideoAdManager* manager = CVideoAdManager::getInstance();
    // Another layer may have registered since; clearing the delegate without this comparison would
    // cut that one off.
    if (manager->getDelegate() == this)
    {
        manager->setDelegate(nullptr);
    }
}

void CVideoAdWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    takePanelTouches(this, mpWindowLayer);
    if (mpCharacterNode != nullptr)
    {
        character_ = CCharacter::createWithID(kPlayerId);
        if (character_ != nullptr && mpCharacterNode->getParent() != nullptr)
        {
            // The character goes beside the placeholder under the same parent, so the
            // placeholder's position is valid for it unchanged.
            character_->setPosition(mpCharacterNode->getPosition());
            mpCharacterNode->getParent()->addChild(character_);
        }
        mpCharacterNode->setVisible(false);
    }
    if (mpTitleLabel != nullptr)
    {
        // One pulse takes 1.1 seconds: 0.8 of rest, then 0.15 growing and 0.15 shrinking back.
        mpTitleLabel->runAction(e2d::RepeatForever::create(
            e2d::Sequence::create(e2d::DelayTime::create(0.8f), e2d::ScaleTo::create(0.15f, 1.1f),
                                  e2d::ScaleTo::create(0.15f, 1.0f), nullptr)));
    }
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->setVisible(false);
    }
    CVideoAdManager::getInstance()->setDelegate(this);
}

void CVideoAdWindowLayer::show()
{
    if (shown_)
    {
        return;
    }
    setVisible(true);
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    mpWindowLayer->setScale(0.0f);
    // shown_ is set only when the panel has reached full size, so a dismiss during the 0.1 seconds
    // of opening does nothing.
    mpWindowLayer->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 1.0f), e2d::CallFunc::create([this] {
                                                       shown_ = true;
                                                       showButton();
                                                       startAction();
                                                   }),
                                                   nullptr));
}

void CVideoAdWindowLayer::showButton()
{
    slideInButton(mpCloseButton);
}

void CVideoAdWindowLayer::startAction()
{
    if (character_ == nullptr)
    {
        return;
    }
    CCharacter* character = character_;
    // The motion starts at once, because the call stands before the delay, and then repeats every
    // 3 seconds.
    runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::CallFunc::create([character] { character->action(0, 1, 1.5f, [] {}); }),
                              e2d::DelayTime::create(3.0f), nullptr)));
}

void CVideoAdWindowLayer::dismiss()
{
    if (!shown_)
    {
        return;
    }
    // Cleared before the animation, so a second dismiss while the panel shrinks returns early and
    // the closed callback cannot run twice.
    shown_ = false;
    // The closing step captures the window and not the layer, since removing the window can
    // destroy the layer while the step is still running.
    CVideoAdWindow* window = window_;
    auto close = e2d::CallFunc::create([window] {
        if (window == nullptr)
        {
            return;
        }
        // Kept while its callback runs: the callback may start the run, which adds nodes.
        window->retain();
        if (window->getClosedCallback())
        {
            window->getClosedCallback()();
        }
        // Removal comes after the callback, so the window is still in its parent while the
        // callback runs.
        window->removeFromParent();
        window->release();
    });
    if (mpWindowLayer != nullptr)
    {
        mpWindowLayer->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 0.0f), close, nullptr));
    }
    else
    {
        // With no panel to shrink, the layer itself runs the closing step.
        runAction(close);
    }
    slideOutButton(mpCloseButton);
    // From here on the manager has no delegate, so late video events do not reach a closing layer.
    CVideoAdManager::getInstance()->setDelegate(nullptr);
}

void CVideoAdWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!canClose())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    dismiss();
}

void CVideoAdWindowLayer::onPlayButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!canClose())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    // The window stays open while the video plays; this call's outcome comes back through
    // onVideoStarted, onVideoFailed or onCompleted.
    CVideoAdManager::getInstance()->play();
    trackCommonEvent("收听视频");
}

void CVideoAdWindowLayer::onVideoStarted()
{
    playing_ = true;
    // Each way a video can end below must resume the music, or it would stay paused after the
    // window is gone.
    CArborSound::getInstance()->pauseBgm();
}

void CVideoAdWindowLayer::onVideoFailed()
{
    // No reward and no dismissal: the window stays up after a failure.
    playing_ = false;
    CArborSound::getInstance()->resumeBgm();
}

void CVideoAdWindowLayer::onCompleted()
{
    playing_ = false;
    // Stays set from the end of the video until the player answers the reward message, covering
    // the 0.2 second delay as well.
    rewarding_ = true;
    CArborSound::getInstance()->resumeBgm();
    runAction(e2d::Sequence::create(e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this] {
                                        CMessageWindow::showMessageWithCallback(
                                            "获得奖励", "入手食材的数量增加为两倍", [this] {
                                                rewarding_ = false;
                                                if (window_ != nullptr && window_->getRewardCallback())
                                                {
                                                    // Runs before dismiss, so the reward is already
                                                    // handed over when the closed callback goes on from
                                                    // this window.
                                                    window_->getRewardCallback()();
                                                }
                                                CArborSound::playSe(CArborSound::Se::Heart);
                                                dismiss();
                                            });
                                    }),
                                    nullptr));
}
