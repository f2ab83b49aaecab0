#pragma once

#include "common/window/CWindowBase.h"
#include "data/CDatabaseMainCharacter.h"
#include "extension/Control.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <functional>

class CDishOpenWindow;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The dish open window's layer, from the layout "CDishOpenWindow": the shop's chef points, the
// cost of the slot and the open button, enabled when the points suffice.
class CDishOpenWindowLayer : public CShopWindowLayer<CDishOpenWindowLayer>
{
public:
    static const CLytBindings<CDishOpenWindowLayer>& lytBindings();

    void setup(const CMainCharacterData& chef, unsigned slot);

    void onOpenButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    CDishOpenWindow* getWindow() const;
    e2d::Label* getCurrentCpLabel() const { return mpCurrentCpLabel; }
    e2d::Label* getCostLabel() const { return mpCostLabel; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::extension::ControlButton* getOpenButton() const { return mpOpenButton; }

private:
    e2d::Label* mpTitleLabel = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpCurrentCpLabel = nullptr;
    e2d::Label* mpCostLabel = nullptr;
    e2d::extension::ControlButton* mpOpenButton = nullptr;
};

// Asks whether to open the next dish slot of a shop for chef points; the shop scene's callback
// opens it.
class CDishOpenWindow : public CWindowBase
{
public:
    static CDishOpenWindow* create();
    bool init() override;

    void setup(const CMainCharacterData& chef, unsigned slot);
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    void show();
    void close();
    // The open button: the callback, then the close.
    void open();

    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;

    CDishOpenWindowLayer* getLayer() const { return layer_; }

private:
    CDishOpenWindowLayer* layer_ = nullptr; // a child
    std::function<void()> callback_;
};
