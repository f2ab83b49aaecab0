#include "common/achievement/CAchievementNotification.h"

#include "Classes/common/GameSceneFixture.h"
#include "ScreenCheck.h"
#include "common/achievement/CAchievementNotificationManager.h"
#include "common/layer/CCustomLoaders.h"
#include "data/CDatabase.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/WorldBox.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class CAchievementNotificationTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        registerCustomLytLoaders();
    }

    static CAchievementNotificationManager* manager() { return CAchievementNotificationManager::getInstance(); }
    static CAchievementData achievement(std::uint32_t id)
    {
        return CDatabase::getAchievementDatabase()->getDataWithID(id);
    }

    // The banner on screen each frame: its achievement, or 0 while none is up.
    std::vector<std::uint32_t> runAndWatch(int frameCount)
    {
        std::vector<std::uint32_t> shown;
        for (int i = 0; i < frameCount; ++i)
        {
            frame();
            CAchievementNotification* current = manager()->getCurrent();
            shown.push_back(current != nullptr && current->getParent() != nullptr ? current->getData().id : 0);
        }
        return shown;
    }
};

TEST_F(CAchievementNotificationTest, ThreeClearedAtOnceShowOneAfterAnother)
{
    runScene(ProbeScene::create("home"));
    for (const std::uint32_t id : {1u, 56u, 101u})
        manager()->pushAchievement(achievement(id));
    EXPECT_EQ(manager()->getQueuedCount(), 3u);

    const std::vector<std::uint32_t> shown = runAndWatch(60 * 8);
    // Runs of frames per banner, in order.
    std::vector<std::pair<std::uint32_t, int>> runs;
    for (const std::uint32_t id : shown)
    {
        if (id == 0)
            continue;
        if (runs.empty() || runs.back().first != id)
            runs.push_back({id, 0});
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 3u);
    const std::uint32_t order[] = {1, 56, 101};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].first, order[i]);
        // 0.5 s in, 1.5 s held, 0.3 s out: 2.3 s at 60 frames a second; half that while another
        // waits behind it.
        EXPECT_NEAR(runs[i].second, i < 2 ? 69 : 138, 2);
    }
    EXPECT_EQ(manager()->getCurrent(), nullptr);
    EXPECT_FALSE(manager()->isScheduled());
}

TEST_F(CAchievementNotificationTest, TheBannerSlidesInHoldsAtTheCentreAndSlidesOut)
{
    runScene(ProbeScene::create("home"));
    manager()->pushAchievement(achievement(56));
    frame(); // made
    CAchievementNotification* banner = manager()->getCurrent();
    ASSERT_NE(banner, nullptr);
    CAchievementNotificationNode* node = banner->getNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getNameLabel()->getString(), achievement(56).title);
    EXPECT_EQ(node->getTextLabel()->getString(), achievement(56).description);
    const float w = node->getLayer()->getContentSize().width;
    ASSERT_GT(w, 0.0f);

    frame(); // put into the scene and moved
    EXPECT_EQ(banner->getParent(), director_->getRunningScene());
    EXPECT_EQ(banner->getLocalZOrder(), 128);
    EXPECT_EQ(banner->getState(), CAchievementNotification::kStateEntering);
    EXPECT_GT(banner->getPositionX(), -w / 2);
    EXPECT_LT(banner->getPositionX(), 320.0f);
    // In the status bar's band, inside the screen's 15-point frame: below it lie the windows'
    // title rows.
    const float h = node->getLayer()->getContentSize().height;
    EXPECT_GE(banner->getPositionY() - h / 2, 960.0f - 100.0f);
    EXPECT_LE(banner->getPositionY() + h / 2, 960.0f - 15.0f);

    frames(30);
    EXPECT_EQ(banner->getState(), CAchievementNotification::kStateHolding);
    EXPECT_FLOAT_EQ(banner->getPositionX(), 320.0f);
    frames(90);
    EXPECT_EQ(banner->getState(), CAchievementNotification::kStateLeaving);
    frames(9);
    EXPECT_GT(banner->getPositionX(), 320.0f);
    EXPECT_LT(banner->getPositionX(), 640.0f + w / 2);
}

TEST_F(CAchievementNotificationTest, NothingOfTheBannerShowsPastTheScreensFrameAsItSlides)
{
    runScene(ProbeScene::create("home"));
    manager()->pushAchievement(achievement(56));
    const e2d::Rect inside(15.0f, 15.0f, 610.0f, 930.0f);
    auto within = [&inside](const e2d::Rect& box) {
        return box.getMinX() >= inside.getMinX() - 0.01f && box.getMaxX() <= inside.getMaxX() + 0.01f &&
               box.getMinY() >= inside.getMinY() - 0.01f && box.getMaxY() <= inside.getMaxY() + 0.01f;
    };
    // The states in which the panel was seen crossing the frame's edge, and held whole.
    std::vector<int> crossing;
    int held = 0;
    // The screen check, looking every few frames, finds nothing that stands: what the cut takes
    // of the text passes with the slide.
    ScreenCheck check;
    ScreenVerdicts verdicts(&check);
    std::string stood;
    bool seenCut = false;
    auto note = [&stood](const std::vector<ScreenVerdicts::Verdict>& found) {
        for (const ScreenVerdicts::Verdict& verdict : found)
            stood += verdict.fault.line() + "\n";
    };
    for (int i = 0; i < 60 * 3 && !(i > 0 && manager()->getCurrent() == nullptr); ++i)
    {
        SCOPED_TRACE(i);
        frame();
        note(verdicts.step(director_, i));
        if (i % 5 == 0)
            note(verdicts.look(director_, "banner", i));
        seenCut = seenCut || !verdicts.held().empty();
        CAchievementNotification* banner = manager()->getCurrent();
        if (banner == nullptr || banner->getParent() == nullptr)
            continue;
        CAchievementNotificationNode* node = banner->getNode();
        const auto* clip = dynamic_cast<const e2d::ClippingRectangleNode*>(node->getParent());
        ASSERT_NE(clip, nullptr);
        const e2d::Rect cut = clip->getWorldClippingBox();
        EXPECT_NEAR(cut.getMinX(), inside.getMinX(), 0.01f);
        EXPECT_NEAR(cut.getMaxX(), inside.getMaxX(), 0.01f);
        EXPECT_NEAR(cut.getMinY(), inside.getMinY(), 0.01f);
        EXPECT_NEAR(cut.getMaxY(), inside.getMaxY(), 0.01f);
        if (!within(e2d::worldBox(node->getLayer())))
            crossing.push_back(banner->getState());
        // Its text goes with its panel, cut where the panel is: never blanked as it slides.
        EXPECT_TRUE(node->getNameLabel()->isVisible());
        EXPECT_TRUE(node->getTextLabel()->isVisible());
        if (banner->getState() == CAchievementNotification::kStateHolding)
        {
            ++held;
            EXPECT_TRUE(within(e2d::worldBox(node->getLayer())));
        }
    }
    EXPECT_GT(held, 60);
    EXPECT_EQ(stood, "");
    EXPECT_TRUE(seenCut);
    // It came in over the left edge and went out over the right one.
    ASSERT_FALSE(crossing.empty());
    EXPECT_EQ(crossing.front(), CAchievementNotification::kStateEntering);
    EXPECT_EQ(crossing.back(), CAchievementNotification::kStateLeaving);
}

TEST_F(CAchievementNotificationTest, ABannerGoesOnInTheSceneThatReplacesItsOwn)
{
    ProbeScene* first = ProbeScene::create("first");
    runScene(first);
    manager()->pushAchievement(achievement(1));
    frames(40); // entered, holding
    CAchievementNotification* banner = manager()->getCurrent();
    ASSERT_NE(banner, nullptr);
    ASSERT_EQ(banner->getParent(), first);
    ASSERT_EQ(banner->getState(), CAchievementNotification::kStateHolding);
    const float heldFor = banner->getTimer().elapsed;

    ProbeScene* second = ProbeScene::create("second");
    director_->replaceScene(second);
    frame(); // the first scene goes, the banner loses its parent
    frame(); // and comes back in the second
    EXPECT_EQ(manager()->getCurrent(), banner);
    EXPECT_EQ(banner->getParent(), director_->getRunningScene());
    EXPECT_EQ(director_->getRunningScene(), second);
    EXPECT_EQ(banner->getState(), CAchievementNotification::kStateHolding);
    EXPECT_GT(banner->getTimer().elapsed, heldFor);
    EXPECT_FLOAT_EQ(banner->getPositionX(), 320.0f);
    EXPECT_GT(banner->getPositionY(), 860.0f);
}

} // namespace
