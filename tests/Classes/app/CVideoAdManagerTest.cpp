/*
 * Follows reward videos from set-up through play to the events told to a delegate. Playing uses up
 * the prepared video; completion prepares the next one, and a failed play reloads only while a
 * delegate is set. The manager is a shared instance, so tests that need a clean start destroy it
 * and set it up again.
 */
#include "app/CVideoAdManager.h"

#include "Classes/common/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingVideoDelegate : public CVideoAdDelegate
{
public:
    void onVideoStarted() override { events.push_back("started"); }
    void onVideoFailed() override { events.push_back("failed"); }
    void onCompleted() override { events.push_back("completed"); }
    std::vector<std::string> events;
};

class CVideoAdManagerTest : public GameSceneTest
{
protected:
    void TearDown() override
    {
        // The delegate is a member of the fixture while the manager is shared, so its pointer is
        // cleared before the fixture goes away.
        manager()->setDelegate(nullptr);
        GameSceneTest::TearDown();
    }
    static CVideoAdManager* manager() { return CVideoAdManager::getInstance(); }
    void setUpVideo()
    {
        manager()->setAppId("video-app");
        manager()->setupRewardVideo();
        manager()->setDelegate(&delegate_);
    }

    RecordingVideoDelegate delegate_;
};

TEST_F(CVideoAdManagerTest, AVideoIsPreparedAfterSetUpOnASupportedSystemWithAnAppId)
{
    EXPECT_FALSE(manager()->isPrepared()) << "before set-up";
    manager()->setupRewardVideo();
    EXPECT_FALSE(manager()->isPrepared()) << "without an app id";
    // The set-up above ran without an app id; a new manager keeps that attempt out of the next
    // check.
    CVideoAdManager::destroyInstanceForTest();

    setUpVideo();
    EXPECT_TRUE(manager()->isPrepared());
    // System support is looked at on each query: the answer changes here without another set-up.
    manager()->getService()->setSupportedForTest(false);
    EXPECT_FALSE(manager()->isPrepared());
}

TEST_F(CVideoAdManagerTest, APlayStartsAtOnceCompletesAfterItsTimeAndTheNextIsPrepared)
{
    runScene(ProbeScene::create("offer"));
    setUpVideo();
    manager()->play();
    EXPECT_EQ(delegate_.events, std::vector<std::string>{"started"});
    EXPECT_FALSE(manager()->isPrepared());
    // Nothing more may happen in the first 30 frames; completion has to fall within the 40 that
    // follow.
    frames(30);
    EXPECT_EQ(delegate_.events, std::vector<std::string>{"started"});
    frames(40);
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"started", "completed"}));
    EXPECT_TRUE(manager()->isPrepared());
}

TEST_F(CVideoAdManagerTest, AFailedPlayIsToldAndReloadedOnlyWithADelegate)
{
    struct Case
    {
        const char* name;
        bool withDelegate;
        std::vector<std::string> events;
        int reloads;
    };
    const Case cases[] = {{"offer window open", true, {"failed"}, 1}, {"no offer window", false, {}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager starts with no reloads counted, which the exact counts below rely on.
        CVideoAdManager::destroyInstanceForTest();
        delegate_.events.clear();
        setUpVideo();
        if (!c.withDelegate)
            manager()->setDelegate(nullptr);
        manager()->getService()->setPlayFailsForTest(true);
        manager()->play();
        EXPECT_EQ(delegate_.events, c.events);
        EXPECT_EQ(manager()->getService()->getReloadCount(), c.reloads);
        // After a failed play a video is ready again only if the reload took place.
        EXPECT_EQ(manager()->isPrepared(), c.withDelegate);
    }
}

} // namespace
