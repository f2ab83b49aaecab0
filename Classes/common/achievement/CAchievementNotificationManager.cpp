/*
 * Feeds queued achievements to the screen one banner at a time. pushAchievement fills the queue
 * and starts the per-frame update, which drives the current banner, makes one from the next entry
 * or, with nothing left, unschedules itself. A banner made in one frame gets its parent and first
 * step in the next, and onNotificationFinished frees the slot.
 */
#include "common/achievement/CAchievementNotificationManager.h"

#include "common/CommonDefines.h"
#include "common/achievement/CAchievementNotification.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "scene/Scene.h"

namespace {
constexpr int kNotificationZOrder = 128;
constexpr float kEnterSeconds = 0.5f;
} // namespace

CAchievementNotificationManager::~CAchievementNotificationManager()
{
    if (mIsScheduled)
    {
        e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    }
    if (mpCurrent != nullptr)
    {
        mpCurrent->setManager(nullptr);
        mpCurrent->removeFromParent();
        mpCurrent->release();
        mpCurrent = nullptr;
    }
}

void CAchievementNotificationManager::pushAchievement(const CAchievementData& achievement)
{
    mQueue.push_back(achievement);
    if (!mIsScheduled)
    {
        mIsScheduled = true;
        e2d::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false);
    }
}

void CAchievementNotificationManager::update(float dt)
{
    if (mpCurrent != nullptr)
    {
        // Just made, or the scene that held it has gone: it goes on in the running scene.
        if (mpCurrent->getParent() == nullptr)
        {
            if (e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene())
            {
                scene->addChildAtZOrder(mpCurrent, kNotificationZOrder);
            }
        }
        // The banner may end through onNotificationFinished inside this call, which nulls
        // mpCurrent, so nothing after it may use the pointer.
        mpCurrent->update(dt);
        return;
    }
    if (mQueue.empty())
    {
        mIsScheduled = false;
        e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
        return;
    }
    const CAchievementData next = mQueue.front();
    CAchievementNotification* notification = CAchievementNotification::create();
    if (notification == nullptr)
    {
        // Nothing to show it with; the next one is tried on the next frame.
        mQueue.pop_front();
        return;
    }
    notification->setup(next);
    notification->setManager(this);
    // Popped before pace() is asked, so the queue holds only those waiting behind: 0.5 s to enter
    // alone, 0.25 s with others waiting.
    mQueue.pop_front();
    notification->setState(CAchievementNotification::kStateEntering, kEnterSeconds * notification->pace());
    notification->retain();
    mpCurrent = notification;
}

void CAchievementNotificationManager::onNotificationFinished()
{
    if (mpCurrent == nullptr)
    {
        return;
    }
    CAchievementNotification* finished = mpCurrent;
    // Emptied first, so a repeated call returns early instead of releasing twice.
    mpCurrent = nullptr;
    finished->setManager(nullptr);
    finished->removeFromParent();
    finished->release();
}
