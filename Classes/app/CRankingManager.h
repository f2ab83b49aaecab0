#pragma once

#include "library/TSingleton.h"

// The game's way to the game centre's leaderboard, ranked by a day's sales. Every call goes to
// the shared CGameCenter; until the player is authenticated shows and reports do nothing.
class CRankingManager : public TSingleton<CRankingManager>
{
public:
    // The leaderboard of a day's sales.
    static constexpr const char* kLeaderboardId = "arbor.market.lb.01";

    // Starts the local player's authentication.
    void setup();
    bool isSetUp() const { return setUp_; }
    // The leaderboard view over the running scene, all time, the default leaderboard.
    void showLeaderboard();
    // Errors are ignored: a failed report is dropped.
    void reportScore(const char* leaderboardId, unsigned score);
    // True when the local player is authenticated.
    bool isAvailable() const;

    // The setting whether the platform has a signed-in player; read by setup.
    static void setSignedIn(bool signedIn);

    ~CRankingManager() override = default;

private:
    friend class TSingleton<CRankingManager>;
    CRankingManager() = default;

    bool setUp_ = false;
};
