#pragma once

#include "library/TSingleton.h"

// The rewarded-video service.
// TODO: the stand-in video, its delegate and the offer pacing.
class CVideoAdManager : public TSingleton<CVideoAdManager>
{
public:
    // Sets up the rewarded-video service once.
    void setupRewardVideo();
    bool isSetUp() const { return setUp_; }

    ~CVideoAdManager() override = default;

private:
    friend class TSingleton<CVideoAdManager>;
    CVideoAdManager() = default;

    bool setUp_ = false;
};
