#pragma once

#include "common/CBaseScene.h"
#include "extension/Control.h"

#include <functional>

class CEventScreen;
namespace e2d {
namespace extension {
class ControlButton;
}
} // namespace e2d

// Base of the scenes that play one event script and then leave: the script's screen, a SKIP
// button where skipping is allowed and a LOG button that opens the message log. onFinish runs
// once, whether the script ends or the player skips. Retains its screen, which leaves the scene
// when its script has ended.
class CEventScene : public CBaseScene
{
public:
    static constexpr int kButtonZOrder = 1;
    static constexpr int kLogWindowZOrder = 2;

    ~CEventScene() override;
    bool init() override;
    // Plays the script on the frame after the transition, when a scene change asked by a script
    // that ends at once is no longer dropped.
    void onEnterTransitionDidFinish() override;

    void setEvent(int eventNo, int branch, std::function<void()> finishCallback);
    void play();

    // The script ended or was skipped.
    virtual void onFinish() {}
    virtual bool canSkip() const { return false; }

    void onSkipButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onLogButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    CEventScreen* getScreen() const { return screen_; }
    e2d::extension::ControlButton* getSkipButton() const { return skipButton_; }
    e2d::extension::ControlButton* getLogButton() const { return logButton_; }
    int getEventNo() const { return eventNo_; }
    int getBranch() const { return branch_; }
    bool isFinished() const { return finished_; }

protected:
    CEventScene() = default;

    // Calls onFinish the first time only.
    void finishOnce();
    const std::function<void()>& getFinishCallback() const { return finishCallback_; }

private:
    e2d::extension::ControlButton*
    addButton(const char* title, float x, void (CEventScene::*handler)(e2d::Ref*, e2d::extension::Control::EventType));

    std::function<void()> finishCallback_;
    int branch_ = 0;
    CEventScreen* screen_ = nullptr; // retained
    int eventNo_ = 0;
    bool finished_ = false;
    e2d::extension::ControlButton* skipButton_ = nullptr; // a child
    e2d::extension::ControlButton* logButton_ = nullptr;  // a child
};
