#pragma once

#include "library/TSingleton.h"

// The game-centre leaderboard. This platform has no game centre: the local player is never
// authenticated.
// TODO: the leaderboard view and score reports.
class CRankingManager : public TSingleton<CRankingManager>
{
public:
    // Starts the local player's authentication.
    void setup();
    bool isSetUp() const { return setUp_; }
    // True when the local player is authenticated.
    bool isAvailable() const { return false; }

    ~CRankingManager() override = default;

private:
    friend class TSingleton<CRankingManager>;
    CRankingManager() = default;

    bool setUp_ = false;
};
