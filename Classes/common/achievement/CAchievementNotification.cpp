#include "common/achievement/CAchievementNotification.h"

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/achievement/CAchievementNotificationManager.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

#include <cstdio>
#include <new>

namespace {
constexpr float kHoldSeconds = 1.5f;
constexpr float kLeaveSeconds = 0.3f;
// The screen's frame, which no element crosses.
constexpr float kFrame = CBaseScene::kFrameBorder;
// While others wait, each banner plays at this share of its times: a row of them earned together
// goes by quickly.
constexpr float kBusyPace = 0.5f;

// The banner's height for a panel of the given height, fixed for the run at its first use: in the
// status bar's band at the top of the screen, inside the frame. Under the status bar it would lie
// over the windows' title rows (their headers), and a row of banners would hide them for long.
float bannerY(float panelHeight)
{
    static const float y = getScreenHeight() - std::max(kFrame + panelHeight / 2.0f,
                                                        CSavedataUtility::getTopBarHeight() - panelHeight / 2.0f);
    return y;
}

std::string iconFrameName(std::uint32_t rank)
{
    char name[48];
    std::snprintf(name, sizeof name, "icon_achievement_%u.png", rank);
    return name;
}
} // namespace

const CLytBindings<CAchievementNotificationNode>& CAchievementNotificationNode::lytBindings()
{
    static const CLytBindings<CAchievementNotificationNode> bindings{
        "Classes/common/achievement/CAchievementNotification",
        {LYT_MEMBER(CAchievementNotificationNode, mpLayer), LYT_MEMBER(CAchievementNotificationNode, mpIcon),
         LYT_MEMBER(CAchievementNotificationNode, mpNameLabel), LYT_MEMBER(CAchievementNotificationNode, mpTextLabel)},
        {},
        {}};
    return bindings;
}

void CAchievementNotificationNode::setup(const CAchievementData& achievement)
{
    if (mpIcon != nullptr)
    {
        setSpriteFrameWithName(mpIcon, iconFrameName(achievement.rank));
    }
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(achievement.title);
    }
    if (mpTextLabel != nullptr)
    {
        mpTextLabel->setString(achievement.description);
    }
}

CAchievementNotification* CAchievementNotification::create()
{
    auto* made = new (std::nothrow) CAchievementNotification();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CAchievementNotification::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    clip_ = e2d::ClippingRectangleNode::create();
    mpNode = CLytNode<CAchievementNotificationNode>::createFromLyt("CAchievementNotification");
    if (clip_ == nullptr || mpNode == nullptr)
    {
        return false;
    }
    mpNode->setOwner(this);
    clip_->addChild(mpNode);
    addChild(clip_);
    return true;
}

void CAchievementNotification::setup(const CAchievementData& achievement)
{
    mData = achievement;
    if (mpNode != nullptr)
    {
        mpNode->setup(mData);
    }
}

void CAchievementNotification::setState(int state, float duration)
{
    mState = state;
    mTimer.duration = duration;
    mTimer.elapsed = 0.0f;
}

float CAchievementNotification::pace() const
{
    return manager_ != nullptr && manager_->getQueuedCount() > 0 ? kBusyPace : 1.0f;
}

void CAchievementNotification::update(float dt)
{
    e2d::Node* panel = mpNode != nullptr ? mpNode->getLayer() : nullptr;
    const float w = panel != nullptr ? panel->getContentSize().width : 0.0f;
    const float y = bannerY(panel != nullptr ? panel->getContentSize().height : 0.0f);
    const float screenWidth = getScreenWidth();
    const float cx = screenWidth / 2.0f;
    mTimer.update(dt);
    const float t = mTimer.duration > 0.0f ? mTimer.elapsed / mTimer.duration : 1.0f;
    switch (mState)
    {
    case kStateEntering:
        if (t < 1.0f)
        {
            const float rest = 1.0f - t;
            setPosition(e2d::Vec2(-w / 2.0f + (cx + w / 2.0f) * (1.0f - rest * rest * rest), y));
        }
        else
        {
            setPosition(e2d::Vec2(cx, y));
            setState(kStateHolding, kHoldSeconds * pace());
        }
        break;
    case kStateHolding:
        if (t >= 1.0f)
        {
            setState(kStateLeaving, kLeaveSeconds * pace());
        }
        break;
    case kStateLeaving:
        if (t < 1.0f)
        {
            setPosition(e2d::Vec2(cx + (screenWidth + w / 2.0f - cx) * t, y));
        }
        else if (manager_ != nullptr)
        {
            // May release this banner: nothing of it is used afterwards.
            manager_->onNotificationFinished();
            return;
        }
        break;
    default:
        break;
    }
    keepInsideFrame();
}

void CAchievementNotification::keepInsideFrame()
{
    if (clip_ == nullptr || mpNode == nullptr)
    {
        return;
    }
    // The slide starts and ends off the screen: what crosses the frame's edge is cut there, so
    // the banner comes out from under the frame and goes back under it.
    const e2d::Vec2 low = clip_->convertToNodeSpace(e2d::Vec2(kFrame, kFrame));
    const e2d::Vec2 high = clip_->convertToNodeSpace(e2d::Vec2(getScreenWidth() - kFrame, getScreenHeight() - kFrame));
    clip_->setClippingRegion(e2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y));
}
