#pragma once

#include "common/tutorial/CTutorialText.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabaseFood.h"
#include "extension/Control.h"

#include <functional>

class CHintOpenWindow;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The hint window's layer, from the layout "CHintOpenWindow": the shop's chef points, the cost of
// opening the dish's hint and the shop icon, with the open and cancel buttons on the panel and the
// close button where the cook menu's stands.
class CHintOpenWindowLayer : public CWindowLayer<CHintOpenWindowLayer>
{
public:
    static const CLytBindings<CHintOpenWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup(const CFoodData& dish);
    void show();
    void showButton();
    void dismiss();
    void tutorialControl();

    void onOpenButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getCurrentCpLabel() const { return mpCurrentCpLabel; }
    e2d::Label* getCostLabel() const { return mpCostLabel; }
    e2d::extension::ControlButton* getOpenButton() const { return mpOpenButton; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }
    e2d::extension::ControlButton* getCancelButton() const { return mpCancelButton; }

protected:
    void onOpened() override;

private:
    CHintOpenWindow* ownerWindow() const;

    e2d::Label* mpTitleLabel = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpCurrentCpLabel = nullptr;
    e2d::Label* mpCostLabel = nullptr;
    e2d::extension::ControlButton* mpOpenButton = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::ControlButton* mpCancelButton = nullptr;
    float closeButtonX_ = 0.0f;
    bool opening_ = false;
    bool opened_ = false;
};

// Asks the player to spend chef points on a developable dish's hint. The window itself changes
// no save data: the open callback of its owner (the cook menu) pays and opens. Outside touches
// close it once the opening tutorial is completed.
class CHintOpenWindow : public CWindowBase
{
public:
    static CHintOpenWindow* create();
    bool init() override;

    void setup(const CFoodData& dish);
    void setOpenCallback(std::function<void()> callback) { openCallback_ = std::move(callback); }
    void show();
    void onWindowShown();
    // Runs the open callback, then closes.
    void open();
    // With the click sound, once shown.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCancelButton(); }
    void onTapOutside() override;

    CHintOpenWindowLayer* getLayer() const { return mpLayer; }

private:
    CHintOpenWindow() = default;

    CHintOpenWindowLayer* mpLayer = nullptr; // a child
    std::function<void()> openCallback_;
};
