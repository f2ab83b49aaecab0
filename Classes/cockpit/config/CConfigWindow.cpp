/*
 * Lets the player set the music and effect volumes and turn two notifications on or off. When the
 * layout is loaded, the layer reads the config save part, puts a slider at each of two markers and
 * paints the switches. From then on each change goes to the save part first and then to its
 * effect: the sound object for a volume, the switch faces and the notification registration for a
 * switch. CConfigWindow wraps the layer and brings the close button and outside taps together in
 * one close().
 */
#include "cockpit/config/CConfigWindow.h"

#include "app/PlatformBridge.h"
#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "core/Touch.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "extension/ControlSlider.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <new>


const CLytBindings<CConfigWindowLayer>& CConfigWindowLayer::lytBindings()
{
    static const CLytBindings<CConfigWindowLayer> bindings{
        "Classes/cockpit/config/CConfigWindow",
        {lytMember<CConfigWindowLayer>("mpWindowLayer", &CConfigWindowLayer::mpWindowLayer, __LINE__),
         LYT_MEMBER(CConfigWindowLayer, mpBgmNode), LYT_MEMBER(CConfigWindowLayer, mpSeNode),
         LYT_MEMBER(CConfigWindowLayer, mpSellButton), LYT_MEMBER(CConfigWindowLayer, mpStaminaButton),
         LYT_MEMBER(CConfigWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CConfigWindowLayer, onSellButtonPushed),
         LYT_CONTROL_HANDLER(CConfigWindowLayer, onStaminaButtonPushed),
         LYT_CONTROL_HANDLER(CConfigWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CConfigWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    e2d::Node* panel = mpWindowLayer;
    // The lambda holds a copy of the panel pointer taken here, so this must run after the layout
    // has bound mpWindowLayer.
    claimTouchesOn(this, [panel](e2d::Touch* touch) { return isTouchOnPanel(panel, touch); });
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    // The cast turns a method of this class into the general handler type. That is valid only
    // because makeSlider registers it with this object as the target.
    bgmSlider_ = makeSlider(mpBgmNode, config->getBgmVolume(),
                            static_cast<e2d::extension::Control::Handler>(&CConfigWindowLayer::onBgmValueChanged));
    seSlider_ = makeSlider(mpSeNode, config->getSeVolume(),
                           static_cast<e2d::extension::Control::Handler>(&CConfigWindowLayer::onSeValueChanged));
    setupButtons();
    if (mpCloseButton != nullptr)
    {
        // Read before any slide moves the button, as showButton needs the layout's x to bring it
        // back to.
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

// Returns null when the marker, the panel, a sprite frame or the slider itself is missing. The
// marker is then left visible and the layer's slider pointer stays null.
e2d::extension::ControlSlider* CConfigWindowLayer::makeSlider(e2d::Node* marker, float value,
                                                              e2d::extension::Control::Handler handler)
{
    if (marker == nullptr || mpWindowLayer == nullptr)
        return nullptr;
    e2d::Sprite* background = e2d::Sprite::createWithSpriteFrameName("gauge_config_frame.png");
    e2d::Sprite* progress = e2d::Sprite::createWithSpriteFrameName("gauge_config_bar.png");
    e2d::Sprite* thumb = e2d::Sprite::createWithSpriteFrameName("icon_dish_1.png");
    if (background == nullptr || progress == nullptr || thumb == nullptr)
        return nullptr;
    e2d::extension::ControlSlider* slider = e2d::extension::ControlSlider::create(background, progress, thumb);
    if (slider == nullptr)
        return nullptr;
    // The position is copied without conversion, so the marker has to lie in the panel's own
    // coordinates, directly under it.
    slider->setPosition(marker->getPosition());
    // The range comes before the value, because a slider clamps its value to the range it has at
    // that moment.
    slider->setMinimumValue(0.0f);
    slider->setMaximumValue(1.0f);
    slider->setValue(value);
    // Registered only now, so the initial value calls no handler.
    slider->addTargetWithActionForControlEvents(this, handler, e2d::extension::Control::EventType::VALUE_CHANGED);
    mpWindowLayer->addChild(slider);
    // The marker only gives the place, so it disappears once the slider stands there.
    marker->setVisible(false);
    return slider;
}

// Both switches are redrawn from the stored settings, whichever was pushed, so the faces cannot
// drift from what is saved.
void CConfigWindowLayer::setupButtons()
{
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    showSwitch(mpSellButton, config->isSellsNotification());
    showSwitch(mpStaminaButton, config->isStaminaNotification());
}

void CConfigWindowLayer::showSwitch(e2d::extension::ControlButton* button, bool on)
{
    if (button == nullptr)
        return;
    button->setTitleForState(on ? "ON" : "OFF", e2d::extension::Control::State::NORMAL);
    // The word alone is easy to miss: an OFF switch is grey, an ON one orange.
    e2d::SpriteFrame* face =
        e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(on ? "button_orange.png" : "button_gray.png");
    // If the frame is not in the cache the button keeps its former face, and only the word
    // changes.
    if (face != nullptr)
        button->setBackgroundSpriteFrameForState(face, e2d::extension::Control::State::NORMAL);
}

void CConfigWindowLayer::showButton()
{
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

// Has no input check of its own; CConfigWindow::close makes it before calling here.
void CConfigWindowLayer::dismiss()
{
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CConfigWindowLayer>::dismiss();
}

void CConfigWindowLayer::onBgmValueChanged(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    // A sender that is not a slider casts to null and changes nothing.
    auto* slider = dynamic_cast<e2d::extension::ControlSlider*>(sender);
    if (slider == nullptr)
        return;
    const float value = slider->getValue();
    // Runs for each value change the slider reports, so the volume is both stored and heard while
    // the thumb is still being dragged.
    CSavedataUtility::getSavedataConfig()->setBgmVolume(value);
    CArborSound::getInstance()->setBgmVolume(value);
}

void CConfigWindowLayer::onSeValueChanged(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* slider = dynamic_cast<e2d::extension::ControlSlider*>(sender);
    if (slider == nullptr)
        return;
    const float value = slider->getValue();
    CSavedataUtility::getSavedataConfig()->setSeVolume(value);
    CArborSound::getInstance()->setSeVolume(value);
}

void CConfigWindowLayer::onSellButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    // The flip must be stored before setupButtons, which reads the setting back to choose the
    // title and face.
    config->setSellsNotification(!config->isSellsNotification());
    setupButtons();
    CArborSound::playSe(CArborSound::Se::Click);
    // Called after switching off as well as on, once the new setting is stored.
    registerForNotifications();
}

void CConfigWindowLayer::onStaminaButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    config->setStaminaNotification(!config->isStaminaNotification());
    setupButtons();
    CArborSound::playSe(CArborSound::Se::Click);
    registerForNotifications();
}

void CConfigWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    // Ignores a push while the panel is opening or closing; close() tests the same again for taps
    // that come from outside.
    if (!isInputEnabled())
        return;
    if (auto* window = dynamic_cast<CConfigWindow*>(getOwner()))
        window->close();
}

CConfigWindow* CConfigWindow::create()
{
    auto* window = new (std::nothrow) CConfigWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CConfigWindow::init()
{
    if (!CWindowBase::init())
        return false;
    layer_ = setupWindowLayer<CConfigWindowLayer>("CConfigWindow");
    // A layer that could not be built fails init, so create deletes the window and returns null.
    return layer_ != nullptr;
}

void CConfigWindow::show()
{
    if (layer_ != nullptr)
        layer_->show();
}

void CConfigWindow::close()
{
    // The click belongs to a close that really starts, so both conditions are tested before it
    // plays.
    if (layer_ == nullptr || !layer_->isInputEnabled())
        return;
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

void CConfigWindow::onTapOutside()
{
    close();
}
