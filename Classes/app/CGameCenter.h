#pragma once

#include "app/CLeaderboard.h"

// The game centre's local player and its leaderboard. This platform has no game centre: whether
// a player is signed in is a setting, and authentication at set-up adopts it. A player who is not
// signed in is asked to log in (the stand-in records the login view) and stays unavailable.
class CGameCenter
{
public:
    static CGameCenter* sharedInstance();
    static void destroyInstanceForTest();

    // Starts the local player's authentication; called once at launch.
    void setup();
    // True once the local player is authenticated.
    bool isAvailable() const { return authenticated_; }
    CLeaderboard* leaderBoard() { return &leaderBoard_; }

    // Whether the platform has a signed-in player for the next authentication.
    void setSignedIn(bool signedIn) { signedIn_ = signedIn; }
    // How often the authentication asked the player to log in.
    int getLoginViewCount() const { return loginViews_; }

private:
    CGameCenter() = default;

    CLeaderboard leaderBoard_;
    bool signedIn_ = false;
    bool authenticated_ = false;
    int loginViews_ = 0;
};
