/*
 * Runs a conversation as a small state machine: a message is typed out, waits for a tap, and gives
 * way to the next. After setup, show lets the layer pop in, and the layer then calls
 * showNextMessage, which fills the labels and starts the typewriter in update. Taps arrive through
 * onNextPushed, which either hurries the typing or moves on. After the last message close has the
 * layer dismiss the panel, and that ends in finish, where the callback runs and the window leaves
 * its parent.
 */
#include "common/window/CTalkWindow.h"

#include "common/CommonDefines.h"
#include "common/label/CColorLabel.h"
#include "common/sound/CArborSound.h"
#include "common/window/CTalkWindowLayer.h"
#include "core/Director.h"
#include "core/Log.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/StringUtility.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <new>
#include <utility>

namespace {
// One below the largest 32-bit int, so a single order is left above it.
constexpr int kTalkWindowZOrder = 2147483646;
constexpr float kTypeSeconds = 0.03f;
} // namespace

CTalkWindow* CTalkWindow::create(bool speaksOfScreen)
{
    auto* window = new (std::nothrow) CTalkWindow(speaksOfScreen);
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

CTalkWindow* CTalkWindow::createInRunningScene()
{
    CTalkWindow* window = create();
    if (window == nullptr)
    {
        return nullptr;
    }
    // Without a running scene the window is returned with no parent, and the caller must add or
    // retain it before the autorelease takes effect.
    if (e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene())
    {
        scene->addChildAtZOrder(window, kTalkWindowZOrder);
    }
    return window;
}

bool CTalkWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    // No listener of its own: taps come through the layer's next button.
    layer_ = CTalkWindowLayer::createFromLyt("CTalkWindow");
    if (layer_ == nullptr)
    {
        return false;
    }
    // The layer finds the window through its owner; without this the pop-in would start no message
    // and taps would be dropped.
    layer_->setOwner(this);
    layer_->setupArrow();
    addChild(layer_);
    return true;
}

void CTalkWindow::setup(std::uint32_t characterId, const std::vector<MessageUnit>& units,
                        std::function<void()> onFinish)
{
    characterId_ = characterId;
    if (characterId != 0)
    {
        static bool logged = false;
        if (!logged)
        {
            logged = true;
            e2d::log("CTalkWindow: character %u has no picture; the text shows without one", characterId);
        }
    }
    onFinish_ = std::move(onFinish);
    const std::string name = CSavedataUtility::getSavedataUser()->getName();
    units_ = units;
    for (MessageUnit& unit : units_)
    {
        // Replaced before typing, so the typed length counts the real name: "Hi <username>!" with
        // "Ann" becomes "Hi Ann!", 7 units. The speaker's name is left as given.
        unit.text = replaceAll(unit.text, "<username>", name);
    }
    unitIndex_ = 0;
    state_ = kStateIdle;
    shownCount_ = 0;
}

void CTalkWindow::setupMessage(std::uint32_t characterId, const MessageUnit& unit, std::function<void()> onFinish)
{
    setup(characterId, {unit}, std::move(onFinish));
}

void CTalkWindow::setFadeVisible(bool visible)
{
    if (e2d::Node* fade = layer_->getFadeLayer())
    {
        fade->setVisible(visible);
    }
}

void CTalkWindow::show(bool animated)
{
    layer_->show(animated);
}

void CTalkWindow::close(bool animated)
{
    if (closing_)
    {
        return;
    }
    // Asked before closing_ is set, so a refusal leaves the window able to close on a later call.
    if (canClose && !canClose())
    {
        return;
    }
    closing_ = true;
    layer_->dismiss(animated);
}

void CTalkWindow::showNextMessage()
{
    if (unitIndex_ >= units_.size())
    {
        // Nothing (more) to say.
        state_ = kStateIdle;
        // A talk set up without messages also ends here, and its onFinish still runs, by way of
        // dismiss and finish.
        close(false);
        return;
    }
    // A copy, so the message stays valid while onShow runs, even if that changes units_.
    const MessageUnit unit = units_[unitIndex_];
    layer_->setName(unit.name);
    layer_->setText(unit.text);
    if (unit.onShow)
    {
        unit.onShow();
    }
    // Fetched after setText, which may have put a new label in place of the old one.
    CColorLabel* label = layer_->getTextLabel();
    if (label != nullptr)
    {
        label->showCharacters(0);
    }
    shownCount_ = 0;
    // From here on unitIndex_ counts the messages started, which onNextPushed compares with the
    // total.
    ++unitIndex_;
    if (label == nullptr || label->getPlainLength() == 0)
    {
        // Nothing to type: complete at once (a tap while typing would otherwise aim at length − 1).
        state_ = kStateComplete;
        if (e2d::Sprite* arrow = layer_->getArrow())
        {
            arrow->setVisible(true);
        }
        return;
    }
    // Already run out, so the first unit comes with the next frame.
    typeTimer_ = CTimer{};
    typeTimer_.duration = kTypeSeconds;
    typeTimer_.elapsed = kTypeSeconds;
    state_ = kStateTyping;
    scheduleUpdate();
}

void CTalkWindow::update(float dt)
{
    if (state_ != kStateTyping)
    {
        return;
    }
    typeTimer_.update(dt);
    if (typeTimer_.elapsed / typeTimer_.duration < 1.0f)
    {
        return;
    }
    // Time beyond the step is dropped and one call types at most one unit, so a frame of 0.1 s
    // shows one more unit, not three.
    typeTimer_.elapsed = 0.0f;
    CColorLabel* label = layer_->getTextLabel();
    const std::uint32_t length = label != nullptr ? label->getPlainLength() : 0;
    if (shownCount_ < length)
    {
        ++shownCount_;
        label->showCharacters(shownCount_);
    }
    // Also true when there is no label, so the typing state cannot hang.
    if (shownCount_ >= length)
    {
        state_ = kStateComplete;
        unscheduleUpdate();
        if (e2d::Sprite* arrow = layer_->getArrow())
        {
            arrow->setVisible(true);
        }
    }
}

void CTalkWindow::onNextPushed()
{
    if (state_ == kStateComplete)
    {
        CArborSound::playSe(CArborSound::Se::Click);
        if (e2d::Sprite* arrow = layer_->getArrow())
        {
            arrow->setVisible(false);
        }
        if (unitIndex_ < units_.size())
        {
            showNextMessage();
        }
        else
        {
            // Idle before closing, so if canClose refuses, further taps do not ask it again.
            state_ = kStateIdle;
            close(true);
        }
    }
    else if (state_ == kStateTyping)
    {
        // The next tick shows the whole text.
        CColorLabel* label = layer_->getTextLabel();
        const std::uint32_t length = label != nullptr ? label->getPlainLength() : 0;
        if (length > 0)
        {
            // Typing stays the one place that completes a text: tapped at 5 of 20 units, the count
            // becomes 19, and the next tick makes it 20, shows the arrow and stops the updates.
            shownCount_ = length - 1;
        }
    }
}

void CTalkWindow::finish()
{
    // Moved out first, so the callback runs at most once even if it leads back here.
    std::function<void()> onFinish = std::move(onFinish_);
    onFinish_ = nullptr;
    // The callback may take the window out of the scene; this reference keeps it alive until the
    // release below.
    retain();
    if (onFinish)
    {
        onFinish();
    }
    removeFromParent();
    release();
}
