/*
 * Holds one shared game centre object, made on first request, and turns the signed-in setting into
 * the authenticated state when setup runs. Changing the setting afterwards has no effect until
 * setup runs again.
 */
#include "app/CGameCenter.h"

#include "common/CommonDefines.h"
#include "core/Log.h"

#include <memory>

namespace {
std::unique_ptr<CGameCenter>& gameCenterInstance()
{
    static std::unique_ptr<CGameCenter> shared;
    return shared;
}
} // namespace

CGameCenter* CGameCenter::sharedInstance()
{
    if (!gameCenterInstance())
    {
        gameCenterInstance().reset(new CGameCenter());
    }
    return gameCenterInstance().get();
}

// Frees the object together with its leaderboard, so pointers taken earlier are no longer valid.
// The next sharedInstance call builds a new one that starts signed out.
void CGameCenter::destroyInstanceForTest()
{
    gameCenterInstance().reset();
}

void CGameCenter::setup()
{
    // The authenticate handler: no login view means authentication has finished either way.
    if (signedIn_)
    {
        authenticated_ = true;
        e2d::logInfo("CGameCenter: local player authenticated");
        return;
    }
    authenticated_ = false;
    ++loginViews_;
    e2d::logInfo("CGameCenter: the player is asked to log in to the game centre");
}
