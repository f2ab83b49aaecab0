#pragma once

#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

namespace e2d {
class Layer;
namespace extension {
class ControlButton;
} // namespace extension
} // namespace e2d

// The main menu's layer, from the layout "CMainMenuWindow": a panel of menu buttons (each tagged
// with its CMainMenuWindow::ButtonKind), the upgrade balloon button with its lock cover and new
// mark, and the close button. Input is taken only from the end of the opening until a dismiss.
class CMainMenuWindowLayer : public CLytLayer<CMainMenuWindowLayer>
{
public:
    static const CLytBindings<CMainMenuWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // The panel pops in (0.1 s), then input opens and the close button slides in.
    void show();
    // Input closes, the panel shrinks away (0.1 s) and the window removes itself.
    void dismiss();
    // The close button slides in from beyond the left edge (0.1 s).
    void showButton();

    // Shared by every menu button: the sender's tag is the kind.
    void onButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    bool isInputEnabled() const { return inputEnabled_; }
    e2d::Layer* getPanel() const { return mpWindowLayer; }
    e2d::extension::ControlButton* getBalloonButton() const { return mpBalloonButton; }
    e2d::Node* getBalloonCover() const { return mpBalloonCover; }
    e2d::Node* getBalloonNew() const { return mpBalloonNew; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

private:
    e2d::Layer* mpWindowLayer = nullptr;
    e2d::extension::ControlButton* mpBalloonButton = nullptr;
    e2d::Node* mpBalloonCover = nullptr;
    e2d::Node* mpBalloonNew = nullptr;
    e2d::Node* mpEatNew = nullptr;
    e2d::Node* mpShopNew = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    bool inputEnabled_ = false;
    bool shown_ = false;
    e2d::Vec2 closeButtonHome_;
};
