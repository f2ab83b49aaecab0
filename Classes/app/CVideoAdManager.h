#pragma once

#include "app/RewardVideoService.h"
#include "library/TSingleton.h"

#include <memory>
#include <string>

// Hears the rewarded video's events; the reward-video offer window implements it.
class CVideoAdDelegate
{
public:
    virtual void onVideoStarted() = 0;
    virtual void onVideoFailed() = 0;
    virtual void onCompleted() = 0;

protected:
    ~CVideoAdDelegate() = default;
};

// Forwards the service's events to the manager's delegate; a failed play is reloaded only when
// a delegate heard it.
class CRewardVideoDelegate : public RewardVideoService::Listener
{
public:
    void adShown() override;
    void adWatched() override;
    void playFailed() override;
    void fetchCompleted() override {}
    void fetchFailed() override {}
    void informationFailed() override {}
};

// The rewarded-video service: one service object for the run, made by setupRewardVideo.
class CVideoAdManager : public TSingleton<CVideoAdManager>
{
public:
    // The service's app id (a setting), for setupRewardVideo.
    void setAppId(const std::string& appId) { appId_ = appId; }
    // Creates the service object once; later calls do nothing.
    void setupRewardVideo();
    bool isSetUp() const { return service_ != nullptr; }

    // Not owned; null when no offer window is open.
    void setDelegate(CVideoAdDelegate* delegate) { mpDelegate = delegate; }
    CVideoAdDelegate* getDelegate() const { return mpDelegate; }
    // False on an unsupported system, before set-up and whenever no video is ready.
    bool isPrepared() const;
    void play();

    // Null before set-up.
    RewardVideoService* getService() const { return service_.get(); }

    ~CVideoAdManager() override;

private:
    friend class TSingleton<CVideoAdManager>;
    CVideoAdManager() = default;

    CVideoAdDelegate* mpDelegate = nullptr; // not owned
    std::string appId_;
    std::unique_ptr<CRewardVideoDelegate> listener_;
    std::unique_ptr<RewardVideoService> service_;
};
