#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseAchievement.h"
#include "library/CTimer.h"
#include "scene/Node.h"

class CAchievementNotificationManager;
namespace e2d {
class ClippingRectangleNode;
class Label;
class Sprite;
} // namespace e2d

// The banner's contents, from the layout "CAchievementNotification": the panel (whose width is
// the banner's), the rank icon and the name and description.
class CAchievementNotificationNode : public CLytNode<CAchievementNotificationNode>
{
public:
    static const CLytBindings<CAchievementNotificationNode>& lytBindings();

    void setup(const CAchievementData& achievement);

    e2d::Node* getLayer() const { return mpLayer; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }

private:
    e2d::Node* mpLayer = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
};

// One achievement's banner: it slides in from the left to the centre of the screen's top, in the
// status bar's band (0.5 s, easing out), holds (1.5 s) and slides out to the right (0.3 s), then
// tells its manager; each time is halved while other banners wait. Driven by the manager's
// update, not by actions, so that it carries on wherever it is put. Nothing of it shows past the
// screen's frame: it is cut there, its text with its panel, as it comes out and goes back.
class CAchievementNotification : public e2d::Node
{
public:
    static constexpr int kStateEntering = 1;
    static constexpr int kStateHolding = 2;
    static constexpr int kStateLeaving = 3;

    static CAchievementNotification* create();
    bool init() override;

    void setup(const CAchievementData& achievement);
    void update(float dt) override;

    virtual CAchievementNotificationManager* getManager() const { return manager_; }
    virtual void setManager(CAchievementNotificationManager* manager) { manager_ = manager; }

    // Enters the state with its timer restarted at the duration in seconds.
    void setState(int state, float duration);
    int getState() const { return mState; }
    const CTimer& getTimer() const { return mTimer; }
    const CAchievementData& getData() const { return mData; }
    CAchievementNotificationNode* getNode() const { return mpNode; }

    // The share of its times the banner plays at: 1, or less while others wait behind it.
    float pace() const;

private:
    // Cuts the banner at the screen's frame.
    void keepInsideFrame();

    e2d::ClippingRectangleNode* clip_ = nullptr;    // a child, holding mpNode
    CAchievementNotificationNode* mpNode = nullptr; // a child of clip_
    int mState = 0;
    CTimer mTimer;
    CAchievementData mData;
    CAchievementNotificationManager* manager_ = nullptr; // not retained; the manager retains this
};
