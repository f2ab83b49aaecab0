/*
 * Keeps an in-memory record of the view shown and the scores reported, and takes requests only
 * while CGameCenter is authenticated. A report is answered through its callbacks before
 * reportScore returns.
 */
#include "app/CLeaderboard.h"

#include "app/CGameCenter.h"
#include "common/CommonDefines.h"
#include "core/Log.h"

bool CLeaderboard::isAvailable() const
{
    return CGameCenter::sharedInstance()->isAvailable();
}

void CLeaderboard::show(const std::string& leaderboardId, int timeScope, e2d::Scene* parent)
{
    if (!isAvailable() || parent == nullptr)
    {
        return;
    }
    showing_ = true;
    shownId_ = leaderboardId;
    shownTimeScope_ = timeScope;
    parent_ = parent;
    e2d::logInfo("CLeaderboard: shown (time scope %d)", timeScope);
}

void CLeaderboard::reportScore(std::int64_t score, const std::string& category, std::function<void()> onSuccess,
                               std::function<void(const std::string& error)> onFailure)
{
    // Neither callback runs on this path, so a caller must not wait for an answer.
    if (!isAvailable())
    {
        return;
    }
    // Stored before the outcome is chosen, so a report that then fails with the injected error is
    // still in the list.
    reported_.push_back(ReportedScore{category, score});
    e2d::logInfo("CLeaderboard: score %lld reported to %s", static_cast<long long>(score), category.c_str());
    if (!reportError_.empty())
    {
        if (onFailure)
        {
            onFailure(reportError_);
        }
        return;
    }
    if (onSuccess)
    {
        onSuccess();
    }
}

void CLeaderboard::leaderboardViewControllerDidFinish()
{
    // The shown id and time scope stay readable after the view is gone.
    showing_ = false;
    parent_ = nullptr;
}
