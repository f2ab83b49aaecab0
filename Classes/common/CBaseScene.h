#pragma once

#include "common/window/CWindowGround.h"
#include "core/Color.h"
#include "scene/Scene.h"

#include <vector>

class CCockpit;
class CTutorialArrow;
namespace e2d {
class Sprite;
namespace extension {
class ControlButton;
}
namespace ui {
class Scale9Sprite;
}
} // namespace e2d

// Base of every game scene. Flags set in the scene's constructor or init choose the cockpit with
// its once-a-second clock update, the ad banner and its background strip and the frame; on entry
// the changed save parts are saved. Scene changes are carried out only from the end of the enter
// transition until the exit begins (the leave rule); any other request is dropped silently.
class CBaseScene : public e2d::Scene, public CWindowGround
{
public:
    ~CBaseScene() override = default;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool init() override;

    // Pauses (resumes) the scene node's actions and scheduled callbacks.
    virtual void pauseScene();
    virtual void resumeScene();
    // The application went to the background / came back; the running scene hears it.
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
    // Each second of the cockpit's clock update, once the clock and the cockpit's figures are.
    virtual void onClockTick() {}
    // The scene's own 返回; null when it has none.
    virtual e2d::extension::ControlButton* closeControl() const { return nullptr; }
    // The back key (Esc on the desktop) with no window shown (a window takes it first:
    // CWindowBase::onBackKey): pushes closeControl as a tap would, and does nothing while it is
    // hidden or disabled. A scene without one hands the key to the platform (nothing on the desktop).
    virtual void onBackKey();
    // Whether the back key may act as a tap on control (null: a close without one, a tap outside):
    // not while the tutorial's hint waits for another target. The hint holds the key as it holds
    // touches, and a key that passes ends its wait as the tap would.
    bool letsBackKeyTo(e2d::Node* control);
    // The node that receives the cockpit; null means the scene itself.
    virtual e2d::Node* getCockpitParent() { return nullptr; }

    void setCockpitEnabled(bool enabled) { hasCockpit = enabled; }
    void setTimeUpdateEnabled(bool enabled) { timeUpdateEnabled = enabled; }
    void setBannerEnabled(bool enabled) { bannerEnabled = enabled; }
    void setBannerBackgroundEnabled(bool enabled) { bannerBackgroundEnabled = enabled; }
    void setFrameEnabled(bool enabled) { frameEnabled = enabled; }

    // Replaces the running scene through a fade of seconds through colour (none at 0 seconds).
    void changeScene(e2d::Scene* next);
    void changeSceneWithFade(e2d::Scene* next, const e2d::Color3B& colour, float seconds);
    void changeSceneImmediately(e2d::Scene* next);
    // Pushes next, remembering that this scene waits under it.
    void pushScene(e2d::Scene* next);
    void pushSceneWithFade(e2d::Scene* next, const e2d::Color3B& colour, float seconds);
    void popScene();
    // Always through a fade transition to the scene below, even of 0 seconds.
    void popSceneWithFade(const e2d::Color3B& colour, float seconds);

    // The Director's running scene when it is a game scene; else null.
    static CBaseScene* getRunningBaseScene();

    // Points the hint at the target; the rest of the scene waits until it is tapped
    // (CTutorialArrow::pointAtNode: every other touch is swallowed meanwhile).
    void showTutorialArrow(e2d::Node* target);
    void showTutorialSwipe(const e2d::Vec2& position);
    void hideTutorialArrow();
    // Pushes button as a tap would, when it shows (with every ancestor) and is enabled; false when it
    // does not.
    static bool pushShownButton(e2d::extension::ControlButton* button);
    // Shakes the scene vertically by amplitude points (action tag 101).
    void shakeScreen(float amplitude);
    // Counts one chance for an interstitial and shows one when the count reaches the configured
    // frequency, or at once when forced; never before the opening tutorial ends, with ads off or
    // a frequency of 0.
    void showInterstitialIfDue(bool force);

    bool canChange() const { return canChangeScene; }
    bool isReturnedFromPushedScene() const { return returnedFromPushedScene; }
    CCockpit* getCockpit() const { return mpCockpit; }
    CTutorialArrow* getTutorialArrow() const { return mpTutorialArrow; }
    e2d::Sprite* getBannerBackground() const { return mpBannerBackground; }
    e2d::ui::Scale9Sprite* getFrame() const { return mpFrame; }

    // The tag of the shake action.
    static constexpr int kShakeActionTag = 101;
    // How far the frame's painted border reaches in from each edge of the screen.
    static constexpr float kFrameBorder = 15.0f;

protected:
    CBaseScene() = default;

    bool hasCockpit = false;
    bool timeUpdateEnabled = false;
    bool bannerEnabled = false;
    bool bannerBackgroundEnabled = true;
    bool frameEnabled = false;
    bool canChangeScene = false;
    bool returnedFromPushedScene = false;
    CCockpit* mpCockpit = nullptr;             // a child
    CTutorialArrow* mpTutorialArrow = nullptr; // a child
    e2d::Sprite* mpBannerBackground = nullptr; // a child
    e2d::ui::Scale9Sprite* mpFrame = nullptr;  // a child

private:
    void prepareTutorialArrow();
};
