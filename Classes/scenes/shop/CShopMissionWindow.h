#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "extension/Control.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <vector>

class CShopMissionWindow;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The shop mission window's layer, from the layout "CShopMissionWindow": the day's two sales
// targets (entries tagged 1 and 2 under `mpMissionNode`, each with the dish icon tag 1, its name
// tag 2 and the progress tag 3) and the reward button, enabled once every set target is reached.
class CShopMissionWindowLayer : public CShopWindowLayer<CShopMissionWindowLayer>
{
public:
    static const CLytBindings<CShopMissionWindowLayer>& lytBindings();

    void setup(ShopCategory shop);

    void onGetButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    CShopMissionWindow* getWindow() const;
    e2d::Node* getMissionNode() const { return mpMissionNode; }
    e2d::Label* getGetLabel() const { return mpGetLabel; }
    e2d::Label* getBonusLabel() const { return mpBonusLabel; }
    e2d::Node* getBonusIcon() const { return mpBonusIcon; }
    e2d::extension::ControlButton* getGetButton() const { return mpGetButton; }

protected:
    void onShown() override;

private:
    e2d::Node* mpMissionNode = nullptr;
    e2d::Label* mpGetLabel = nullptr;
    e2d::Label* mpBonusLabel = nullptr;
    e2d::Node* mpBonusIcon = nullptr;
    e2d::extension::ControlButton* mpGetButton = nullptr;
};

// A shop's daily sales targets with their progress, and the golden-egg reward once every set
// target is reached.
class CShopMissionWindow : public CWindowBase
{
public:
    static CShopMissionWindow* create();
    bool init() override;

    void setup(ShopCategory shop);
    void show();
    void close();
    // The end of the show animation: the close button, the progress refresh and the tutorial.
    void onWindowShown();
    // The reward: eggs to the player, the targets marked taken.
    void getReward();

    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;
    // The whole panel under a window opened above it (the targets' tutorial message): a message's
    // panel is shorter, and the title and close button would peek out cut above it.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    CShopMissionWindowLayer* getLayer() const { return layer_; }
    ShopCategory getShop() const { return shop_; }

private:
    CShopMissionWindowLayer* layer_ = nullptr; // a child
    ShopCategory shop_ = 0;
};
