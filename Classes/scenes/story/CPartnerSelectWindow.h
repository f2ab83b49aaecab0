#pragma once

#include "common/layer/CLytLayer.h"
#include "common/window/CWindowBase.h"
#include "extension/Control.h"

#include <functional>
#include <string>

class CPartnerSelectWindow;
namespace e2d {
class Layer;
} // namespace e2d

// The partner choice's layer, from the layout "CPartnerSelectWindow": seven buttons (tags 1 to 7)
// that show only their figure. Chefs 2 to 6 are open at friendship level 10; a closed one is a
// still, black silhouette and its button is disabled.
class CPartnerSelectWindowLayer : public CLytLayer<CPartnerSelectWindowLayer>
{
public:
    static constexpr unsigned kChoices = 7;
    static constexpr float kScaleSeconds = 0.1f;

    static const CLytBindings<CPartnerSelectWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    virtual CPartnerSelectWindow* getWindow() const { return window_; }
    virtual void setWindow(CPartnerSelectWindow* window) { window_ = window; }

    // The figure of a choice and whether it can be chosen now.
    static unsigned figureOf(unsigned choice);
    static bool isAvailable(unsigned choice);

    void show();
    void dismiss();
    void onButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    bool isShown() const { return shown_; }
    e2d::Layer* getWindowLayer() const { return mpWindowLayer; }
    e2d::Node* getButtonNode() const { return mpButtonNode; }

private:
    CPartnerSelectWindow* window_ = nullptr; // not retained; owns this layer
    bool shown_ = false;

    e2d::Layer* mpWindowLayer = nullptr;
    e2d::Node* mpButtonNode = nullptr;
};

// The window in which the player chooses the partner (1 to 7) who goes with them into the ending.
// A choice is confirmed in a message window; then the window shrinks away and the selected
// callback runs with the id. It stores nothing itself. Modal: it takes every touch.
class CPartnerSelectWindow : public CWindowBase
{
public:
    // Choice 7's name, whatever the chefs' table holds.
    static constexpr const char* kSeventhName = "萨夫兰";

    // Autoreleased; null on failure (the layout cannot be loaded).
    static CPartnerSelectWindow* create();
    bool init() override;

    void show(std::function<void(unsigned int)> onSelected);
    // A choice pushed: the confirmation, while the layer is shown.
    void onSelected(unsigned int id);
    // The name the confirmation shows for a choice.
    static std::string nameOf(unsigned int id);

    CPartnerSelectWindowLayer* getLayer() const { return layer_; }

private:
    CPartnerSelectWindow() = default;
    void confirm(unsigned int id);

    CPartnerSelectWindowLayer* layer_ = nullptr; // a child
    std::function<void(unsigned int)> onSelected_;
};
