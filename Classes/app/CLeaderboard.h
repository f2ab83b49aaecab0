#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2d {
class Scene;
}

// The leaderboard of the game centre. This platform has no game centre: the stand-in records
// the leaderboard view it was asked to show and the scores it was asked to report, and answers a
// report with the result a test injects (success by default). Owned by CGameCenter.
class CLeaderboard
{
public:
    // The time scope the game asks for.
    static constexpr int kTimeScopeAllTime = 2;

    struct ReportedScore
    {
        std::string category;
        std::int64_t score = 0;
    };

    bool isAvailable() const;
    // Shows the leaderboard view over parent (the game's scene); an empty id is the game centre's
    // default leaderboard. Nothing unless the player is authenticated and a parent is given.
    void show(const std::string& leaderboardId, int timeScope, e2d::Scene* parent);
    // Reports the score unless the player is not authenticated; the completion calls onFailure
    // with the error or onSuccess, each only when given.
    void reportScore(std::int64_t score, const std::string& category, std::function<void()> onSuccess,
                     std::function<void(const std::string& error)> onFailure);
    // The view's delegate callback: the parent dismisses the view.
    void leaderboardViewControllerDidFinish();

    bool isShowing() const { return showing_; }
    const std::string& getShownLeaderboardId() const { return shownId_; }
    int getShownTimeScope() const { return shownTimeScope_; }
    e2d::Scene* getParentScene() const { return parent_; }
    const std::vector<ReportedScore>& getReportedScores() const { return reported_; }
    // Non-empty: the following reports fail with this error.
    void setReportErrorForTest(const std::string& error) { reportError_ = error; }

private:
    bool showing_ = false;
    std::string shownId_;
    int shownTimeScope_ = 0;
    e2d::Scene* parent_ = nullptr; // not retained; cleared when the view is dismissed
    std::vector<ReportedScore> reported_;
    std::string reportError_;
};
