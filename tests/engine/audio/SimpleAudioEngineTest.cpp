/*
 * Exercises the simple audio interface for effects and background music, on top of the fixture
 * that supplies the files and the manager. Calls go in through SimpleAudioEngine, and the tests
 * look at their effect in the objects SimpleAudioEnginePlatform exposes: the sound engine, the
 * buffer manager, the audio manager and its music player. Effects are followed by the id
 * playEffect returns, music by the player's own clock. Waits go through pumpUntil with a condition
 * and a limit, so a slow machine delays a test without changing its result.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "core/AutoreleasePool.h"
#include "engine/audio/AudioManagerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using e2daudio::SimpleAudioEngine;
using e2daudio::SimpleAudioEnginePlatform;

class SimpleAudioEngineTest : public arbor::test::AudioManagerFixture
{
protected:
    void SetUp() override
    {
        AudioManagerFixture::SetUp();
        audio_ = SimpleAudioEngine::getInstance();
        ASSERT_NE(audio_, nullptr);
        // The platform object is behind the same interface, so a missing device shows here and not
        // as a puzzling refusal in a later test.
        ASSERT_TRUE(SimpleAudioEnginePlatform::sharedEngine()->soundEngine()->functioning()) << "no OpenAL device";
    }
    // Borrowed from getInstance(); the tests do not release it.
    SimpleAudioEngine* audio_ = nullptr;
};

TEST_F(SimpleAudioEngineTest, VolumesAreClamped)
{
    struct Case
    {
        float in;
        float out;
    };
    // NaN fails every ordered comparison, so the bound it ends at depends on how the clamp is
    // written. The table fixes it at 1.0, full volume, for effects and music alike.
    const Case cases[] = {{1.7f, 1.0f}, {-0.3f, 0.0f}, {NAN, 1.0f}, {0.4f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        audio_->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), c.out);
        audio_->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), c.out);
    }
}

TEST_F(SimpleAudioEngineTest, MissingEffectIsRefusedEveryTimeAndCachesNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(audio_->playEffect("missing.wav"), CD_PLAY_REFUSED);
    // The second call must fail like the first. Had the failed load been remembered as a buffer,
    // this call would get past the lookup.
    EXPECT_EQ(audio_->playEffect("missing.wav"), CD_PLAY_REFUSED);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cannot be loaded: file not found"), std::string::npos) << out;
    CDBufferManager* buffers = SimpleAudioEnginePlatform::sharedEngine()->bufferManager();
    EXPECT_EQ(buffers->bufferForFile("", false), -1);
    audio_->preloadEffect("click.wav");
    // The first effect that does load gets buffer 0, so the two failed plays used up no buffer
    // ids.
    EXPECT_EQ(buffers->bufferForFile(path("click.wav"), false), 0);
}

TEST_F(SimpleAudioEngineTest, EffectIdsNameTheirSourceWhileTheyPlay)
{
    // Both effects loop, so they are still playing when their ids are compared and a's source
    // cannot be handed to b.
    const uint32_t a = audio_->playEffect("click.wav", true);
    const uint32_t b = audio_->playEffect("click.wav", true);
    ASSERT_NE(a, CD_PLAY_REFUSED);
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(audio_->isEffectPlaying(a));
    EXPECT_EQ(audio_->getEffectStartCount(a), 1u);
    audio_->pauseEffect(a);
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    // Only paused effects come back, which is why a must be resumed here before it is stopped
    // below.
    audio_->resumeAllEffects();
    EXPECT_TRUE(audio_->isEffectPlaying(a));
    audio_->stopEffect(a);
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    audio_->resumeEffect(a); // stopped: stays stopped
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(b));
    // A one-shot effect ends by itself.
    const uint32_t once = audio_->playEffect("short.wav");
    // Without looping, the effect frees its source when the sound runs out. No stop call is made,
    // so the condition has to come true by itself within the limit.
    EXPECT_TRUE(pumpUntil([&]() { return !audio_->isEffectPlaying(once); }, 30.0));
    audio_->unloadEffect("click.wav");
    // After unloading, the file is no longer known and the lookup gives -1 instead of the old
    // buffer id.
    EXPECT_EQ(SimpleAudioEnginePlatform::sharedEngine()->bufferManager()->bufferForFile(path("click.wav"), false), -1);
}

TEST_F(SimpleAudioEngineTest, SoundSourceForFileHoldsASource)
{
    SimpleAudioEnginePlatform* platform = SimpleAudioEnginePlatform::sharedEngine();
    CDSoundSource* source = platform->soundSourceForFile(path("click.wav"));
    ASSERT_NE(source, nullptr);
    EXPECT_NEAR(source->durationInSeconds(), 0.3f, 1e-3f);
    // A file that cannot be loaded gives null, so callers must check before using the source.
    EXPECT_EQ(platform->soundSourceForFile(path("missing.wav")), nullptr);
    // The source was handed out autoreleased; clearing the pool here gives it back within the
    // test.
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(SimpleAudioEngineTest, MusicRestartsWhenTheSameFilePlaysAgain)
{
    audio_->playBackgroundMusic("music.ogg", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // Kept to show below that playing the same file again reuses the player and moves it back
    // instead of building a new one.
    e2daudio::MusicPlayer* player = SimpleAudioEnginePlatform::sharedEngine()->audioManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // Far enough in that a restart shows however long a busy machine stalls before the look.
    ASSERT_TRUE(pumpUntil([&]() { return player->currentTime() > 1.0; }, 30.0)) << "the music does not advance";
    const double played = player->currentTime();
    audio_->playBackgroundMusic("music.ogg", true);
    EXPECT_EQ(SimpleAudioEnginePlatform::sharedEngine()->audioManager()->backgroundMusic()->audioSourcePlayer(), player);
    // The clock had passed 1.0 before the second call, so a smaller value can only mean that the
    // music went back.
    EXPECT_LT(player->currentTime(), played);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, ResumeAfterStopDoesNothingButResumeAfterPausePlays)
{
    audio_->playBackgroundMusic("music.ogg", true);
    e2daudio::MusicPlayer* player = SimpleAudioEnginePlatform::sharedEngine()->audioManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // The player's clock, not the wall's: a busy machine's mixer may lag behind a sleep.
    ASSERT_TRUE(pumpUntil([&]() { return player->currentTime() > 0.25; }, 30.0)) << "the music does not advance";
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic();
    const double stoppedAt = player->currentTime();
    // Playback went past 0.25 before the pause, so a stop that rewound would show a position near
    // 0 here.
    EXPECT_GT(stoppedAt, 0.2); // stop keeps the position
    // Resume undoes a pause and nothing else. After a stop, the music stays silent until it is
    // played or rewound.
    audio_->resumeBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->rewindBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // The limit of 0.15 lies below the 0.2 the stopped position had to exceed, so the two cannot
    // be confused: rewinding both moves to the start and sets the music playing.
    EXPECT_LT(player->currentTime(), 0.15);
}

TEST_F(SimpleAudioEngineTest, MissingMusicPlaysNothing)
{
    testing::internal::CaptureStdout();
    audio_->playBackgroundMusic("nothing.mp3", true);
    const std::string out = testing::internal::GetCapturedStdout();
    // The brackets are empty for a file that is not found, whereas a file that exists but cannot
    // be decoded is named in them, as the second half of the test shows.
    EXPECT_NE(out.find("MusicPlayer: [] cannot be played"), std::string::npos) << out;
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    // With no music loaded, the four transport calls must do nothing, and rewind in particular
    // must not start anything.
    audio_->pauseBackgroundMusic();
    audio_->resumeBackgroundMusic();
    audio_->rewindBackgroundMusic();
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    // A bad file is no better.
    resources_.write("bad.mp3", std::string(500, 'x'));
    // Reading the captured output ended the first capture, so a new one is needed for the second
    // message.
    testing::internal::CaptureStdout();
    audio_->playBackgroundMusic("bad.mp3", false);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("bad.mp3] cannot be played"), std::string::npos);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, MuteThatIsAlreadySetDoesNotReachTheManager)
{
    SimpleAudioEnginePlatform* platform = SimpleAudioEnginePlatform::sharedEngine();
    platform->setMute(true);
    EXPECT_TRUE(platform->audioManager()->mute());
    // Changes the manager behind the platform's back. The platform still remembers being muted, so
    // asking it for the same state again returns early and the manager stays unmuted.
    platform->audioManager()->setMute(false);
    platform->setMute(true);
    EXPECT_FALSE(platform->audioManager()->mute());
    platform->setEnabled(false);
    EXPECT_FALSE(platform->soundEngine()->enabled());
    // The platform's switch reaches the sound engine, which then refuses effects even for a file
    // that could be loaded.
    EXPECT_EQ(audio_->playEffect("click.wav"), CD_PLAY_REFUSED);
}

} // namespace
