/*
 * Drives story and talk scenes through scene changes and checks what follows when a script ends:
 * the next scene and its fade, the saved flags, the reward and the skip button. A scene is made,
 * given its data by setup, and then entered; with event number 99999 its script finishes at once,
 * so the tests look at what the scene does afterwards. A null callback leaves the routing to the
 * scene, while a callback stands for an owner that is told of the end. Message windows are
 * collected through an observer that is set and cleared around each test.
 */
#include "Classes/scenes/event/EventFixture.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabaseStory.h"
#include "data/CDatabaseTalk.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/TransitionScene.h"
#include "scenes/event/CTalkScene.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/story/CCongratsScene.h"
#include "scenes/story/CPartnerSelectWindow.h"
#include "scenes/story/CStoryScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An event number no table has: its script ends at once, through the short finish.
constexpr std::uint32_t kNoScript = 99999;

// The defaults describe a skippable story without a reward, while storyOf(2, 5) raises the maximum
// stamina by 5. The event number is kNoScript whatever the id, so differences between stories come
// from the scene's own handling and not from a script.
CStoryData storyOf(std::uint32_t id, std::uint32_t stamina = 0, bool skippable = true)
{
    CStoryData story;
    story.id = id;
    story.title = "第" + std::to_string(id) + "章";
    story.eventNo = kNoScript;
    story.staminaIncrease = stamina;
    story.skippable = skippable;
    return story;
}

class CEventSceneTest : public EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        // The observer captures this, so it must not outlive the fixture; TearDown clears it
        // before the base class is torn down.
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { windows_.push_back(window); });
    }
    void TearDown() override
    {
        CMessageWindow::setShowObserver(nullptr);
        EventTest::TearDown();
    }

    // Replaces the running scene with the scene and waits for its script to start.
    template <class T> T* enter(T* scene)
    {
        director_->replaceScene(scene);
        // The screen may appear some frames after the scene is handed to the Director, so this
        // polls for at most ten. The check below is an EXPECT because ASSERT macros need a
        // function that returns void.
        for (int i = 0; i < 10 && scene->getScreen() == nullptr; ++i)
            frame();
        EXPECT_NE(scene->getScreen(), nullptr);
        return scene;
    }
    // The fade that the scene change after the script brings in, within two seconds.
    e2d::TransitionScene* nextFade(e2d::Scene* from)
    {
        for (int i = 0; i < 120; ++i)
        {
            frame();
            auto* fade = dynamic_cast<e2d::TransitionScene*>(director_->getRunningScene());
            // The fade that brought the from scene in may still be running, and its incoming scene
            // is from itself. Without the second condition that earlier fade would be taken for
            // the result.
            if (fade != nullptr && fade->getInScene() != from)
                return fade;
        }
        return nullptr;
    }

    // The windows in the order of their showing, neither owned nor retained here. A test that
    // counts them over several scenes has to clear the list first.
    std::vector<CMessageWindow*> windows_;
};

TEST_F(CEventSceneTest, AStoryRoutesToTheNextSceneWithItsStoryBranchAndFade)
{
    struct Case
    {
        const char* name;
        CStoryData story;
        int branch;
        std::uint32_t nextStory; // 0: not a story
        int nextBranch;
        float seconds;
    };
    // A partner's branch is carried over: 33 on branch 3 must lead to 38, still on branch 3. Rows
    // with nextStory 0 end outside the stories, at home or at the congratulations.
    const Case cases[] = {
        {"29 leads to 30", storyOf(29), 0, 30, 0, 2.0f},
        {"a partner's story leads to the ending", storyOf(33), 3, 38, 3, 2.0f},
        {"another story goes home", storyOf(12), 0, 0, 0, 1.0f},
        {"the ending congratulates", storyOf(38, 0, false), 3, 0, 0, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStoryScene* scene = CStoryScene::create();
        scene->setup(c.story, static_cast<std::uint32_t>(c.branch), nullptr);
        enter(scene);
        EXPECT_EQ(scene->getBranch(), c.branch);
        e2d::TransitionScene* fade = nextFade(scene);
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), c.seconds);
        // The ending and the way home both have nextStory 0, so the story's id tells them apart.
        if (c.nextStory != 0)
        {
            auto* next = dynamic_cast<CStoryScene*>(fade->getInScene());
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->getStory().id, c.nextStory);
            EXPECT_EQ(next->getBranch(), c.nextBranch);
        }
        else if (c.story.id == CStoryScene::kEnding)
        {
            EXPECT_NE(dynamic_cast<CCongratsScene*>(fade->getInScene()), nullptr);
        }
        else
        {
            auto* home = dynamic_cast<CHomeScene*>(fade->getInScene());
            ASSERT_NE(home, nullptr);
            EXPECT_TRUE(home->getSkipStoryCheck());
        }
        // 150 frames are 2.5 seconds, longer than the longest fade of 2.0, so the next case
        // doesn't start in the middle of a transition.
        frames(150);
    }
}

TEST_F(CEventSceneTest, ThePartnerChosenAfterStoryThirtyPlaysTheirStoryOnTheirBranch)
{
    CStoryScene* scene = CStoryScene::create();
    scene->setup(storyOf(30), 0, nullptr);
    enter(scene);
    // Half a second is enough for the short finish, after which the scene adds the window for
    // choosing a partner as its child.
    frames(30);
    CPartnerSelectWindow* window = nullptr;
    for (e2d::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<CPartnerSelectWindow*>(child))
            window = found;
    ASSERT_NE(window, nullptr);
    // Partner 3 stands for story 33, that is 30 + 3, and for branch 3. Selecting only opens a
    // confirmation; the scene change follows its action button.
    window->onSelected(3);
    // The choice is confirmed in a message window ("嗯").
    CMessageWindow* confirmation = nullptr;
    for (e2d::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<CMessageWindow*>(child))
            confirmation = found;
    ASSERT_NE(confirmation, nullptr);
    confirmation->onActionButtonPushed();
    e2d::TransitionScene* fade = nextFade(scene);
    ASSERT_NE(fade, nullptr);
    auto* next = dynamic_cast<CStoryScene*>(fade->getInScene());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getStory().id, 33u);
    EXPECT_EQ(next->getBranch(), 3);
}

TEST_F(CEventSceneTest, StoryTwentyNineIsMarkedPlayedOnlyByTheEnding)
{
    CSavedataStory* stories = CSavedataUtility::getSavedataStory();
    CStoryScene* final = CStoryScene::create();
    // Story 29 finishes here with an owner's callback and still must not count as played; it is
    // playing 38 that sets the mark.
    final->setup(storyOf(29), 0, [] {});
    enter(final);
    frames(30);
    EXPECT_TRUE(final->isFinished());
    EXPECT_FALSE(stories->isPlayed(29));
    CStoryScene* ending = CStoryScene::create();
    // Without an owner's callback: the ending's own routing marks 29.
    ending->setup(storyOf(38, 0, false), 0, nullptr);
    enter(ending);
    frames(30);
    EXPECT_TRUE(stories->isPlayed(29));
    EXPECT_TRUE(stories->isSkippable(29));
    EXPECT_TRUE(stories->isPlayed(38));
}

TEST_F(CEventSceneTest, SkipIsOfferedOnlyWhereAllowed)
{
    struct Case
    {
        const char* name;
        CStoryData story;
        bool seen;
        bool skip;
    };
    // Skipping needs both the story's own permission and the saved mark: either one alone gives
    // no, the two together give yes.
    const Case cases[] = {
        {"never skippable", storyOf(1, 0, false), true, false},
        {"skippable, first viewing", storyOf(12), false, false},
        {"skippable, seen before", storyOf(13), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mark is written before setup, as canSkip is asked before the scene runs and the
        // button is looked for once its screen exists. Both must give the same answer.
        CSavedataUtility::getSavedataStory()->setSkippable(c.story.id, c.seen);
        CStoryScene* scene = CStoryScene::create();
        scene->setup(c.story, 0, [] {});
        EXPECT_EQ(scene->canSkip(), c.skip);
        enter(scene);
        EXPECT_EQ(scene->getSkipButton() != nullptr, c.skip);
        EXPECT_NE(scene->getLogButton(), nullptr);
    }
    // A talk needs no saved mark: it can be skipped straight after setup, with nothing written for
    // it beforehand.
    CTalkScene* talk = CTalkScene::create();
    CTalkData data;
    data.eventNo = kNoScript;
    talk->setup(data, nullptr);
    EXPECT_TRUE(talk->canSkip());
}

TEST_F(CEventSceneTest, TheFirstViewingsRewardIsGrantedOnceBeforeItsWindowCloses)
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    user->setStaminaMax(20);
    user->setStamina(10);
    // Story 2 gives 5: the first viewing takes the maximum from 20 to 25 and the stamina from 10
    // to 15. The second must leave them there and open no window, so the same figures are expected
    // both times.
    for (int viewing = 1; viewing <= 2; ++viewing)
    {
        SCOPED_TRACE(viewing);
        windows_.clear();
        CStoryScene* scene = CStoryScene::create();
        scene->setup(storyOf(2, 5), 0, nullptr);
        enter(scene);
        frames(30);
        EXPECT_EQ(user->getStaminaMax(), 25u);
        EXPECT_EQ(user->getStamina(), 15u);
        if (viewing == 1)
        {
            ASSERT_EQ(windows_.size(), 1u) << "the window only announces it";
            EXPECT_EQ(windows_[0]->getTitle(), "获得奖励");
            EXPECT_EQ(windows_[0]->getPages().at(0), "因世界树的果实的力量，体力最大值上升5！");
            // The scene goes on once the window is closed, so the fade home is looked for after
            // this.
            windows_[0]->onCancelButtonPushed();
        }
        else
        {
            EXPECT_TRUE(windows_.empty());
        }
        e2d::TransitionScene* fade = nextFade(scene);
        ASSERT_NE(fade, nullptr);
        EXPECT_NE(dynamic_cast<CHomeScene*>(fade->getInScene()), nullptr);
        // 90 frames are 1.5 seconds, enough for a one-second fade home to end before the next
        // viewing replaces the scene.
        frames(90);
    }
}

TEST_F(CEventSceneTest, StoryFourOpensTalkTopic303)
{
    CStoryScene* scene = CStoryScene::create();
    scene->setup(storyOf(4), 0, [] {});
    enter(scene);
    frames(30);
    EXPECT_TRUE(CSavedataUtility::getSavedataTalk()->isEnabled(303));
}

TEST_F(CEventSceneTest, SkippingTwiceFinishesOnce)
{
    int finished = 0;
    CTalkScene* talk = CTalkScene::create();
    CTalkData data;
    data.eventNo = kNoScript;
    talk->setup(data, [&finished] { ++finished; });
    enter(talk);
    // Both pushes come before the script's own end, so two confirmations are open at once.
    // Confirming the first finishes the talk; confirming the second must find it finished and not
    // call back again.
    talk->onSkipButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    talk->onSkipButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    ASSERT_EQ(windows_.size(), 2u);
    EXPECT_EQ(windows_[0]->getTitle(), "确认");
    EXPECT_EQ(windows_[0]->getActionButtonTitle(), "跳过");
    windows_[0]->onActionButtonPushed();
    windows_[1]->onActionButtonPushed();
    EXPECT_EQ(finished, 1);
    // Nor does the script's own end, which follows.
    frames(60);
    EXPECT_EQ(finished, 1);
}

} // namespace
