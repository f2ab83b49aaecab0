#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/Control.h"

namespace e2d {
class Event;
class Label;
class Touch;
namespace extension {
class ControlButton;
} // namespace extension
} // namespace e2d

class CHomeAdView;

// The information window's layer, from the layout "CInformationWindow": version, support id, the
// four buttons and the strip of the maker's other apps.
class CInformationWindowLayer : public CWindowLayer<CInformationWindowLayer>
{
public:
    static const CLytBindings<CInformationWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void dismiss();
    void showButton();
    void showHomeAd();

    void onBlogButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onMailButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onRightsButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onReviewButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Label* getVersionLabel() const { return mpVersionLabel; }
    e2d::Label* getSupportLabel() const { return mpSupportLabel; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }
    CHomeAdView* getHomeAdView() const { return homeAd_; }

protected:
    void onOpened() override { showButton(); }

private:
    void forward(int button);

    e2d::Label* mpVersionLabel = nullptr;
    e2d::Label* mpSupportLabel = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    CHomeAdView* homeAd_ = nullptr; // a child of the panel
    float closeButtonX_ = 0.0f;
};

// The window of the app version, the support id, the news, mail, rights and review buttons.
class CInformationWindow : public CWindowBase
{
public:
    enum InformationButton
    {
        kNewsPage = 0,
        kSupportMail = 1,
        kRightsWindow = 2,
        kReviewPage = 3,
    };

    static CInformationWindow* create();
    bool init() override;
    void show();
    void close();
    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;
    // The four buttons; they do not wait for the opening to finish.
    void onButtonPushed(InformationButton button);
    // Under any window above it (a message: a page that cannot be shown says so) the whole window
    // waits out of sight.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    CInformationWindowLayer* getLayer() const { return layer_; }

private:
    CInformationWindowLayer* layer_ = nullptr; // a child
};
