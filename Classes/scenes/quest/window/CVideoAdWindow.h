#pragma once

#include "app/CVideoAdManager.h"
#include "common/layer/CLytLayer.h"
#include "common/window/CWindowBase.h"
#include "extension/Control.h"

#include <functional>

class CCharacter;
class CVideoAdWindowLayer;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// Offers a rewarded video at the start of a dungeon run: watched to the end, it doubles every
// ingredient count of the run. A touch outside the panel closes it unless a video plays.
class CVideoAdWindow : public CWindowBase
{
public:
    static CVideoAdWindow* create();
    bool init() override;

    void show();
    e2d::extension::ControlButton* closeControl() const override;
    void onTapOutside() override;

    // Runs when the video was watched to the end, before the window closes.
    void setRewardCallback(std::function<void()> callback) { rewardCallback_ = std::move(callback); }
    // Runs when the window has closed, in every case.
    void setClosedCallback(std::function<void()> callback) { closedCallback_ = std::move(callback); }
    const std::function<void()>& getRewardCallback() const { return rewardCallback_; }
    const std::function<void()>& getClosedCallback() const { return closedCallback_; }

    CVideoAdWindowLayer* getLayer() const { return mpLayer; }

private:
    CVideoAdWindow() = default;

    CVideoAdWindowLayer* mpLayer = nullptr; // a child
    std::function<void()> rewardCallback_;
    std::function<void()> closedCallback_;
};

// The offer window's layer, from the layout "CVideoAdWindow"; it hears the video service while it
// is open.
class CVideoAdWindowLayer : public CLytLayer<CVideoAdWindowLayer>, public CVideoAdDelegate
{
public:
    static const CLytBindings<CVideoAdWindowLayer>& lytBindings();
    ~CVideoAdWindowLayer() override;

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    virtual CVideoAdWindow* getWindow() const { return window_; }
    virtual void setWindow(CVideoAdWindow* window) { window_ = window; }
    void onVideoStarted() override;
    void onVideoFailed() override;
    void onCompleted() override;

    void show();
    void showButton();
    void startAction();
    void dismiss();
    // Closing is allowed: the panel is up, no video plays and no reward is on its way.
    bool canClose() const { return shown_ && !playing_ && !rewarding_; }

    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onPlayButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    bool isShown() const { return shown_; }
    bool isPlaying() const { return playing_; }
    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }
    CCharacter* getCharacter() const { return character_; }

private:
    void detachDelegate();

    e2d::Node* mpWindowLayer = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Label* mpTitleLabel = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    CVideoAdWindow* window_ = nullptr; // not retained; the window is the parent
    CCharacter* character_ = nullptr;  // a child of mpCharacterNode's parent
    bool shown_ = false;
    bool playing_ = false;
    // From onCompleted until the reward message closes: every close path waits for the reward.
    bool rewarding_ = false;
};
