#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/Control.h"

#include <cstddef>
#include <functional>
#include <vector>

class CShopSelectWindow;
namespace e2d::extension {
class ControlButton;
}

// The shop select window's layer, from the layout "CShopSelectWindow": a button per shop (its
// tag is the shop) and the close button.
class CShopSelectWindowLayer : public CWindowLayer<CShopSelectWindowLayer>
{
public:
    static const CLytBindings<CShopSelectWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    static constexpr std::size_t kShopsPerRow = 3;

    // Hides the buttons of the shops that are not open yet and centres the others, three to a row.
    void setup();
    void show();
    void dismiss();

    void onShopButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getButtonNode() const { return mpButtonNode; }
    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CShopSelectWindow* ownerWindow() const;
    void arrangeButtons(const std::vector<e2d::Node*>& buttons);

    e2d::Node* mpButtonNode = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    float closeButtonX_ = 0.0f;
    // The layout's grid: the first button's place and the steps between columns and rows.
    float gridX_ = 0.0f;
    float gridY_ = 0.0f;
    float columnStep_ = 0.0f;
    float rowStep_ = 0.0f;
    bool gridKnown_ = false;
    bool opening_ = false;
    bool opened_ = false;
};

// Lets the player pick one of the open shops; a choice goes to the selection callback and leaves
// the window open (it stays under the scene the owner pushes). Any outside touch closes it.
class CShopSelectWindow : public CWindowBase
{
public:
    static CShopSelectWindow* create();
    bool init() override;

    void setup();
    void setSelectCallback(std::function<void(ShopCategory)> callback) { selectCallback_ = std::move(callback); }
    void show();
    void select(ShopCategory shop);
    // With the click sound, once shown.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;

    CShopSelectWindowLayer* getLayer() const { return mpLayer; }

private:
    CShopSelectWindow() = default;

    CShopSelectWindowLayer* mpLayer = nullptr; // a child
    std::function<void(ShopCategory)> selectCallback_;
};
