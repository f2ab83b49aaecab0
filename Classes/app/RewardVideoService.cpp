/*
 * Plays a rewarded video as a set of flags and a scheduler timer. fetch marks a video ready, play
 * uses it up, and finishPlay, run by the timer, reports it watched and fetches the next. The
 * listener is called directly from within these steps.
 */
#include "app/RewardVideoService.h"

#include "common/CommonDefines.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scheduler.h"

namespace {
const char* const kPlayKey = "reward_video_play";
} // namespace

RewardVideoService::RewardVideoService(const std::string& appId, Listener* listener)
    : appId_(appId), listener_(listener)
{
    if (appId_.empty())
    {
        e2d::logInfo("RewardVideoService: no app id; no video is fetched");
    }
    fetch();
}

RewardVideoService::~RewardVideoService()
{
    if (playing_)
    {
        // The scheduled callback holds this object's pointer, so it must not outlive the object.
        e2d::Director::getInstance()->getScheduler()->unschedule(kPlayKey, this);
    }
}

void RewardVideoService::fetch()
{
    prepared_ = fillAvailable_ && !appId_.empty();
    if (listener_ == nullptr)
    {
        return;
    }
    if (prepared_)
    {
        listener_->fetchCompleted();
    }
    else
    {
        listener_->fetchFailed();
    }
}

void RewardVideoService::play()
{
    if (playing_)
    {
        return;
    }
    ++plays_;
    if (!supported_ || !prepared_ || playFails_)
    {
        // Cleared before the listener is told, because its playFailed may call reload, whose fetch
        // sets the flag anew.
        prepared_ = false;
        e2d::log("RewardVideoService: the video failed to play");
        if (listener_ != nullptr)
        {
            listener_->playFailed();
        }
        return;
    }
    prepared_ = false;
    // Set before adShown, so a play requested from inside that call returns at once.
    playing_ = true;
    if (listener_ != nullptr)
    {
        listener_->adShown();
    }
    e2d::Director::getInstance()->getScheduler()->schedule([this](float) { finishPlay(); }, this, 0.0f, 0, playSeconds_,
                                                           false, kPlayKey);
}

void RewardVideoService::finishPlay()
{
    playing_ = false;
    if (listener_ != nullptr)
    {
        listener_->adWatched();
    }
    // The next video is fetched once one has been watched.
    fetch();
}

void RewardVideoService::reload()
{
    ++reloads_;
    fetch();
}
