#pragma once

#include "core/Ref.h"
#include "data/CDatabaseAchievement.h"
#include "library/TSingleton.h"

#include <deque>

class CAchievementNotification;

// Announces cleared achievements one banner at a time, in the order they were cleared. The
// banner belongs to no scene: it is retained here and put into whichever scene is running, so a
// scene change does not cut it short. Its per-frame update runs only while something is queued
// or shown. Main thread only.
class CAchievementNotificationManager : public e2d::Ref, public TSingleton<CAchievementNotificationManager>
{
public:
    ~CAchievementNotificationManager() override;

    // Queues a copy and starts the per-frame update when it is not running.
    void pushAchievement(const CAchievementData& achievement);
    // The per-frame step, called by the Scheduler.
    void update(float dt);
    // Called by the banner once it has left the screen.
    void onNotificationFinished();

    CAchievementNotification* getCurrent() const { return mpCurrent; }
    std::size_t getQueuedCount() const { return mQueue.size(); }
    bool isScheduled() const { return mIsScheduled; }

private:
    friend class TSingleton<CAchievementNotificationManager>;
    CAchievementNotificationManager() = default;

    std::deque<CAchievementData> mQueue;
    CAchievementNotification* mpCurrent = nullptr; // retained
    bool mIsScheduled = false;
};
