/*
 * Drives the ranking manager and reads the outcome from the leaderboard object that the game
 * centre hands out. Sign-in decides the path: without it, setup() leads to a login view and later
 * calls leave the board untouched; with it, scores and the view reach the board. The tests set
 * sign-in before calling setup(), because the login count is checked right after it.
 */
#include "app/CRankingManager.h"

#include "Classes/common/GameSceneFixture.h"
#include "app/CGameCenter.h"
#include "app/CLeaderboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CRankingManagerTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The tests compare login counts and reported scores with exact numbers, so each one has
        // to start from a new game centre.
        CGameCenter::destroyInstanceForTest();
    }
    void TearDown() override
    {
        CGameCenter::destroyInstanceForTest();
        GameSceneTest::TearDown();
    }

    static CRankingManager* ranking() { return CRankingManager::getInstance(); }
    static CLeaderboard* board() { return CGameCenter::sharedInstance()->leaderBoard(); }
};

TEST_F(CRankingManagerTest, WithoutASignedInPlayerTheLoginIsAskedForAndNothingIsShownOrReported)
{
    runScene(ProbeScene::create("home"));
    ranking()->setup();
    EXPECT_FALSE(ranking()->isAvailable());
    EXPECT_EQ(CGameCenter::sharedInstance()->getLoginViewCount(), 1);

    ranking()->showLeaderboard();
    ranking()->reportScore(CRankingManager::kLeaderboardId, 1200);
    EXPECT_FALSE(board()->isShowing());
    EXPECT_TRUE(board()->getReportedScores().empty());
}

TEST_F(CRankingManagerTest, ASignedInPlayerSeesTheLeaderboardOverTheGameAndReportsScores)
{
    ProbeScene* home = ProbeScene::create("home", &sceneLog_);
    runScene(home);
    CRankingManager::setSignedIn(true);
    ranking()->setup();
    EXPECT_TRUE(ranking()->isAvailable());
    EXPECT_EQ(CGameCenter::sharedInstance()->getLoginViewCount(), 0);

    // This is the largest 32-bit unsigned value. A score narrowed to a signed 32-bit number on its
    // way would come out as -1 and fail the comparison below.
    ranking()->reportScore(CRankingManager::kLeaderboardId, 4294967295u);
    ASSERT_EQ(board()->getReportedScores().size(), 1u);
    EXPECT_EQ(board()->getReportedScores()[0].category, "arbor.market.lb.01");
    EXPECT_EQ(board()->getReportedScores()[0].score, 4294967295);

    // Taken before the view opens, so the check after closing proves that nothing stays attached
    // to the scene.
    const std::size_t children = home->getChildrenCount();
    sceneLog_.clear();
    ranking()->showLeaderboard();
    EXPECT_TRUE(board()->isShowing());
    EXPECT_EQ(board()->getShownLeaderboardId(), "") << "the game centre's default leaderboard";
    EXPECT_EQ(board()->getShownTimeScope(), CLeaderboard::kTimeScopeAllTime);
    EXPECT_EQ(board()->getParentScene(), home);

    board()->leaderboardViewControllerDidFinish();
    frames(2);
    EXPECT_FALSE(board()->isShowing());
    EXPECT_EQ(director_->getRunningScene(), home);
    EXPECT_EQ(home->getChildrenCount(), children);
    EXPECT_TRUE(sceneLog_.empty()) << "the scene hears nothing of the leaderboard view";
}

TEST_F(CRankingManagerTest, AReportCallsTheBlockOfItsOutcome)
{
    CRankingManager::setSignedIn(true);
    ranking()->setup();
    struct Case
    {
        const char* error;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{"", {"success"}}, {"network", {"failure: network"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        board()->setReportErrorForTest(c.error);
        std::vector<std::string> calls;
        // The blocks write to a local of this iteration, and the result is compared straight
        // after, so the outcome has to be delivered before reportScore returns.
        board()->reportScore(
            10, CRankingManager::kLeaderboardId, [&] { calls.push_back("success"); },
            [&](const std::string& error) { calls.push_back("failure: " + error); });
        EXPECT_EQ(calls, c.calls);
        // The game gives no blocks: a failure is dropped.
        ranking()->reportScore(CRankingManager::kLeaderboardId, 10);
    }
}

} // namespace
