#include "common/achievement/CAchievementNotification.h"

#include "common/CommonDefines.h"
#include "common/achievement/CAchievementNotificationManager.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

namespace {
constexpr float kHoldSeconds = 1.5f;
constexpr float kLeaveSeconds = 0.3f;
// Below the status bar, 100 points under the top of the screen.
constexpr float kTopMargin = 100.0f;

// The banner's height, fixed for the run at its first use.
float bannerY()
{
    static const float y = getScreenHeight() - kTopMargin - CSavedataUtility::getTopBarHeight();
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
    mpNode = CLytNode<CAchievementNotificationNode>::createFromLyt("CAchievementNotification");
    if (mpNode == nullptr)
    {
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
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

void CAchievementNotification::update(float dt)
{
    const float y = bannerY();
    const float screenWidth = getScreenWidth();
    const float cx = screenWidth / 2.0f;
    const float w =
        (mpNode != nullptr && mpNode->getLayer() != nullptr) ? mpNode->getLayer()->getContentSize().width : 0.0f;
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
            setState(kStateHolding, kHoldSeconds);
        }
        break;
    case kStateHolding:
        if (t >= 1.0f)
        {
            setState(kStateLeaving, kLeaveSeconds);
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
        }
        break;
    default:
        break;
    }
}
