#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "extension/Control.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <functional>

class CFeverWindow;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The fever window's layer, from the layout "CFeverWindow": the egg cost and the fever button,
// enabled while the player has the eggs.
class CFeverWindowLayer : public CShopWindowLayer<CFeverWindowLayer>
{
public:
    static const CLytBindings<CFeverWindowLayer>& lytBindings();

    void updateParameters(ShopCategory shop);

    void onFeverButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    CFeverWindow* getWindow() const;
    e2d::Label* getCostLabel() const { return mpCostLabel; }
    e2d::extension::ControlButton* getFeverButton() const { return mpFeverButton; }

private:
    e2d::Label* mpCostLabel = nullptr;
    e2d::extension::ControlButton* mpFeverButton = nullptr;
};

// Starts a shop's fever at once for golden eggs, whatever its fever points; the shop scene's
// callback then starts the fever.
class CFeverWindow : public CWindowBase
{
public:
    static CFeverWindow* create();
    bool init() override;

    // With refresh the layer follows the egg count once a second while the window is open.
    void setup(ShopCategory shop, bool refresh);
    // Runs after the eggs have been spent.
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    void show();
    void close();
    // The confirmation box for the cost of the moment.
    void onFeverButtonPushed();
    // The confirmation's button: spends the eggs unless the shop is in fever by now.
    void confirm();

    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;

    CFeverWindowLayer* getLayer() const { return layer_; }
    ShopCategory getShop() const { return shop_; }

private:
    CFeverWindowLayer* layer_ = nullptr; // a child
    ShopCategory shop_ = 0;
    std::function<void()> callback_;
};
