/*
 * Drives a reward video window through taps, video callbacks and a refused play, and checks what
 * it reports and when it leaves the scene. Both window callbacks append to one list, so a test
 * compares the order of reward and closing as well as how often each came. Most tests call the
 * layer's video callbacks directly instead of playing anything. The layer is also the ad manager's
 * delegate while the window is open, and that link must be gone once the window is.
 */
#include "scenes/quest/window/CVideoAdWindow.h"

#include "Classes/scenes/quest/QuestFixture.h"
#include "app/CVideoAdManager.h"
#include "extension/ControlButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CVideoAdWindowTest : public QuestTest
{
protected:
    CVideoAdWindow* open()
    {
        CVideoAdWindow* window = CVideoAdWindow::create();
        EXPECT_NE(window, nullptr);
        window->setRewardCallback([this] { events_.push_back("reward"); });
        window->setClosedCallback([this] { events_.push_back("closed"); });
        scene_->addChild(window);
        window->show();
        return window;
    }
    void play(CVideoAdWindow* window)
    {
        window->getLayer()->onPlayButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    }
    std::vector<std::string> events_;
};

TEST_F(CVideoAdWindowTest, TapsOutsideThePanelCloseItOnceShownAndNeverWhilePlaying)
{
    CVideoAdWindow* window = open();
    // Held by the test so that getParent can still be asked after the window has left the scene;
    // the release at the end pairs with it.
    window->retain();
    // Scaling in: a tap outside does nothing yet.
    tap(320, 930);
    EXPECT_NE(window->getParent(), nullptr);
    settle();
    ASSERT_TRUE(window->getLayer()->isShown());
    EXPECT_EQ(CVideoAdManager::getInstance()->getDelegate(), window->getLayer());
    // Inside the panel nothing happens.
    tap(320, 450);
    settle();
    EXPECT_NE(window->getParent(), nullptr);
    window->getLayer()->onVideoStarted();
    tap(320, 930);
    settle();
    EXPECT_NE(window->getParent(), nullptr);
    // The failure ends the playing state, so the same tap that was ignored a moment ago now closes
    // the window, and no reward is recorded.
    window->getLayer()->onVideoFailed();
    tap(320, 930);
    settle();
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(events_, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(CVideoAdManager::getInstance()->getDelegate(), nullptr);
    window->release();
}

TEST_F(CVideoAdWindowTest, AWatchedVideoRewardsBeforeClosingEvenWithATapInBetween)
{
    CVideoAdWindow* window = open();
    settle();
    window->getLayer()->onVideoStarted();
    window->getLayer()->onCompleted();
    // A tap in the 0.2 s before the message: the reward is not lost.
    tap(320, 930);
    window->getLayer()->onCloseButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    settle();
    // Completion alone reports nothing: the reward comes only after the message has been answered,
    // and the closing follows it.
    EXPECT_TRUE(events_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    messages_[0]->onCancelButtonPushed();
    settle();
    settle();
    EXPECT_EQ(events_, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(CVideoAdWindowTest, APlayThatFailsLeavesTheWindowOpen)
{
    CVideoAdManager* manager = CVideoAdManager::getInstance();
    manager->setAppId("arbor-test");
    manager->setupRewardVideo();
    manager->getService()->setPlayFailsForTest(true);
    CVideoAdWindow* window = open();
    settle();
    play(window);
    settle();
    EXPECT_NE(window->getParent(), nullptr);
    EXPECT_FALSE(window->getLayer()->isPlaying());
    // Neither a reward nor a closing is reported.
    EXPECT_TRUE(events_.empty());
}

TEST_F(CVideoAdWindowTest, TheManagerForgetsTheLayerWhenItGoes)
{
    CVideoAdWindow* window = open();
    settle();
    EXPECT_EQ(CVideoAdManager::getInstance()->getDelegate(), window->getLayer());
    // Removed without its closing animation.
    window->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_EQ(CVideoAdManager::getInstance()->getDelegate(), nullptr);
}

} // namespace
