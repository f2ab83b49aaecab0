#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/Control.h"

#include <string>

class CBookWindow;
namespace e2d::extension {
class ControlButton;
}

// The book window's layer, from the layout "CBookWindow": the three collection buttons (dishes,
// ingredients, punyons) and, for each open shop, how much of its dish book is complete.
class CBookWindowLayer : public CWindowLayer<CBookWindowLayer>
{
public:
    static const CLytBindings<CBookWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // "%u%%" of a completion rate from 0 to 1, truncated.
    static std::string rateText(float rate);

    // The rates, computed once; shops not open yet are hidden.
    void setup();
    void show();
    void dismiss();

    void onFoodButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onStuffButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onPunyonButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getFoodNode() const { return mpFoodNode; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CBookWindow* ownerWindow() const;
    // The window's parent, where the collections open beside the book.
    e2d::Node* collectionParent() const;

    e2d::Node* mpFoodNode = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    float closeButtonX_ = 0.0f;
    bool opening_ = false;
    bool opened_ = false;
};

// The entry to the game's collections: the dish book, the ingredient book and the punyon list,
// with each open shop's completion rate. Any touch outside the panel closes it.
class CBookWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static CBookWindow* create();
    bool init() override;

    void setup();
    void show();
    // With the click sound, once shown.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;
    // Under any window it opens (the dish, ingredient and punyon books) the whole book waits out of
    // sight: its title and close button would peek out round that window.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    bool isShown() const { return mpLayer->isInputEnabled(); }
    CBookWindowLayer* getLayer() const { return mpLayer; }

private:
    CBookWindow() = default;

    CBookWindowLayer* mpLayer = nullptr; // a child
};
