/*
 * Drives the video wrapper by hand, with no real playback: the tests call the control methods and
 * videoFinished themselves, then read the player's recorded state. Events travel from the wrapper
 * to the receiver given to create, where VideoProbe keeps them in order. The fixture empties the
 * autorelease pool after each test.
 */
#include "platform/UIVideoViewWrapperIos.h"

#include "core/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using e2d::UIVideoViewWrapperIos;

class VideoViewWrapperTest : public ::testing::Test
{
protected:
    void TearDown() override { e2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// Records what the video wrapper tells the widget.
class VideoProbe : public e2d::VideoEventReceiver
{
public:
    std::vector<int> events;
    void onPlayEvent(int event) override { events.push_back(event); }
};

TEST_F(VideoViewWrapperTest, VideoStateChangesReachTheWidget)
{
    VideoProbe widget;
    UIVideoViewWrapperIos* video = UIVideoViewWrapperIos::create(&widget);
    video->play(); // no player yet
    // Set before setURL makes a player, so the aspectFit check below shows that the flag is kept
    // and applied later.
    video->setKeepRatioEnabled(true);
    video->setURL(1, "https://a.test/clip.mp4");
    EXPECT_TRUE(video->getMoviePlayer().aspectFit);
    EXPECT_EQ(video->getMoviePlayer().source, UIVideoViewWrapperIos::Source::URL);
    video->setFrame(1, 2, 30, 40);
    video->play();
    video->resume(); // playing, not paused: nothing
    video->pause();
    video->resume();
    video->videoFinished();
    video->stop();
    video->videoFinished(); // stopped: no completion
    using E = e2d::VideoEventReceiver;
    EXPECT_EQ(widget.events, (std::vector<int>{E::PLAYING, E::PAUSED, E::PLAYING, E::COMPLETED, E::STOPPED}));
    EXPECT_EQ(video->getMoviePlayer().width, 30);
    EXPECT_FALSE(video->isFullScreenEnabled());
}

TEST_F(VideoViewWrapperTest, VideoWithoutWidgetSendsNothing)
{
    UIVideoViewWrapperIos* video = UIVideoViewWrapperIos::create(nullptr);
    video->setURL(0, "clip.mp4");
    video->play();
    video->videoFinished();
    // Finishing doesn't leave PLAYING here; without a receiver the call has no visible effect.
    EXPECT_EQ(video->getMoviePlayer().state, UIVideoViewWrapperIos::PlaybackState::PLAYING);
}

} // namespace
