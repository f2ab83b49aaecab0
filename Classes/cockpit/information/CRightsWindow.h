#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/Control.h"

namespace e2d {
class Event;
class Touch;
namespace extension {
class ControlButton;
class ScrollView;
} // namespace extension
} // namespace e2d

// The rights window's layer, from the layout "CRightsWindow": the rights and credits text in a
// scroll view.
class CRightsWindowLayer : public CWindowLayer<CRightsWindowLayer>
{
public:
    static const CLytBindings<CRightsWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // The text fitted to its scroll view, then the panel pops in.
    void show();
    void dismiss();
    void showButton();
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::extension::ScrollView* getScroll() const { return mpScroll; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override { showButton(); }

private:
    e2d::extension::ScrollView* mpScroll = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    float closeButtonX_ = 0.0f;
};

// The rights and credits, opened over the information window.
class CRightsWindow : public CWindowBase
{
public:
    static CRightsWindow* create();
    bool init() override;
    void show();
    void close();
    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;

    CRightsWindowLayer* getLayer() const { return layer_; }

private:
    CRightsWindowLayer* layer_ = nullptr; // a child
};
