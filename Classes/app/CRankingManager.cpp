/*
 * Forwards the game's ranking calls to the shared CGameCenter and its leaderboard, and keeps only
 * a flag that setup was called. setSignedIn has to come before setup, because setup is what adopts
 * the setting.
 */
#include "app/CRankingManager.h"

#include "app/CGameCenter.h"
#include "common/CommonDefines.h"
#include "core/Director.h"

void CRankingManager::setup()
{
    // Set whether or not a player is signed in; isAvailable gives the result of the
    // authentication.
    setUp_ = true;
    CGameCenter::sharedInstance()->setup();
}

void CRankingManager::showLeaderboard()
{
    CGameCenter::sharedInstance()->leaderBoard()->show("", CLeaderboard::kTimeScopeAllTime,
                                                       e2d::Director::getInstance()->getRunningScene());
}

void CRankingManager::reportScore(const char* leaderboardId, unsigned score)
{
    // A null id is turned into an empty category, since a std::string cannot be built from a null
    // pointer.
    CGameCenter::sharedInstance()->leaderBoard()->reportScore(score, leaderboardId != nullptr ? leaderboardId : "",
                                                              nullptr, nullptr);
}

bool CRankingManager::isAvailable() const
{
    return CGameCenter::sharedInstance()->isAvailable();
}

void CRankingManager::setSignedIn(bool signedIn)
{
    CGameCenter::sharedInstance()->setSignedIn(signedIn);
}
