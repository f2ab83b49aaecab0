#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/Control.h"

namespace e2d {
class Event;
class Touch;
namespace extension {
class ControlButton;
class ControlSlider;
} // namespace extension
} // namespace e2d

class CConfigWindow;

// The configuration window's layer, from the layout "CConfigWindow": the panel with the music and
// effect volume sliders (placed at two markers) and the two notification switches. Every change
// is stored in the config save part at once.
class CConfigWindowLayer : public CWindowLayer<CConfigWindowLayer>
{
public:
    static const CLytBindings<CConfigWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // The close button slides out while the panel closes.
    void dismiss();
    // The close button slides in from the left edge.
    void showButton();
    // The switches' titles and faces from the stored settings.
    void setupButtons();

    void onBgmValueChanged(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onSeValueChanged(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onSellButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onStaminaButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::extension::ControlSlider* getBgmSlider() const { return bgmSlider_; }
    e2d::extension::ControlSlider* getSeSlider() const { return seSlider_; }
    e2d::extension::ControlButton* getSellButton() const { return mpSellButton; }
    e2d::extension::ControlButton* getStaminaButton() const { return mpStaminaButton; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override { showButton(); }

private:
    e2d::extension::ControlSlider* makeSlider(e2d::Node* marker, float value,
                                              e2d::extension::Control::Handler handler);
    static void showSwitch(e2d::extension::ControlButton* button, bool on);

    e2d::Node* mpBgmNode = nullptr;
    e2d::Node* mpSeNode = nullptr;
    e2d::extension::ControlButton* mpSellButton = nullptr;
    e2d::extension::ControlButton* mpStaminaButton = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::ControlSlider* bgmSlider_ = nullptr; // a child of the panel
    e2d::extension::ControlSlider* seSlider_ = nullptr;  // a child of the panel
    float closeButtonX_ = 0.0f;
};

// The window the main menu opens for the volumes and the notification switches.
class CConfigWindow : public CWindowBase
{
public:
    static CConfigWindow* create();
    bool init() override;
    void show();
    // Closes with the click sound, once the opening has finished.
    void close();
    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;

    CConfigWindowLayer* getLayer() const { return layer_; }

private:
    CConfigWindowLayer* layer_ = nullptr; // a child
};
