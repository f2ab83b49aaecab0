/*
 * Checks the rules the sound manager keeps between the game's requests and the audio engine: which
 * music counts as current, when a fade calls back, how volumes multiply, which effects are cut and
 * what the config switches suppress. The tests drive the manager through sound_ and read the
 * outcome from its getters, the engine or the music player's clock. Fades advance by the seconds
 * handed to the scheduler's update, while music and effects run in real time and are waited for
 * with waitUntil. The manager and the engine are shared instances, so the fixture takes them down
 * after each test.
 */
#include "common/sound/CArborSound.h"

#include "audio/AudioSession.h"
#include "audio/CDAudioManager.h"
#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "data/CSavedataConfig.h"
#include "Classes/data/SaveFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using Bgm = CArborSound::Bgm;
using Se = CArborSound::Se;

// The sound manager on the real audio engine (OpenAL's null back-end) with the bundle's sounds,
// over fresh save data.
class CArborSoundTest : public SaveDataTest
{
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        e2daudio::AudioSession::sharedInstance()->reset();
        // A failure here returns with sound_ still null; gtest then skips the test body but still
        // runs TearDown, which therefore must not use sound_.
        ASSERT_TRUE(e2daudio::SimpleAudioEnginePlatform::sharedEngine()->soundEngine()->functioning())
            << "no OpenAL device";
        sound_ = CArborSound::getInstance();
    }
    void TearDown() override
    {
        // Roughly the reverse of SetUp: the manager goes before the engine it plays through, and
        // the save data goes last.
        CArborSound::destroyInstanceForTest();
        e2daudio::SimpleAudioEnginePlatform::end();
        CDAudioManager::end();
        e2daudio::AudioSession::sharedInstance()->reset();
        // Whatever the players posted is dropped with the work of this test.
        e2d::Director::getInstance()->getScheduler()->update(0.0f);
        SaveDataTest::TearDown();
    }

    static CSavedataConfig* config() { return CSavedataUtility::getSavedataConfig(); }
    static e2daudio::SimpleAudioEngine* engine() { return e2daudio::SimpleAudioEngine::getInstance(); }
    // Without a player the result is -1, below every threshold waited for, so a missing player
    // reads as music that has not advanced.
    static double musicTime()
    {
        e2daudio::MusicPlayer* player =
            e2daudio::SimpleAudioEnginePlatform::sharedEngine()->audioManager()->backgroundMusic()->audioSourcePlayer();
        return player != nullptr ? player->currentTime() : -1.0;
    }
    static void sleepSeconds(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    static bool waitUntil(const std::function<bool()>& condition, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // A step of 0 s lets work queued on the scheduler run without moving any fade forward.
            e2d::Director::getInstance()->getScheduler()->update(0.0f);
            if (condition())
                return true;
            sleepSeconds(0.01);
        }
        // One last look, so a condition that came true during the final sleep still counts.
        return condition();
    }

    // Borrowed from the singleton: TearDown ends it through destroyInstanceForTest, and the
    // fixture must not delete it.
    CArborSound* sound_ = nullptr;
};

TEST_F(CArborSoundTest, CurrentMusicIsNotRestartedEvenWhilePaused)
{
    sound_->changeBgm(Bgm::Main2, true);
    ASSERT_TRUE(sound_->isBgmPlaying());
    // The player's clock, not the wall's: a busy machine's mixer may lag behind the sleep.
    ASSERT_TRUE(waitUntil([] { return musicTime() > 0.2; }, 30.0)) << "the music does not advance";
    sound_->pauseBgm();
    // The same music while paused: a restart would set the clock back to near 0, so a time still
    // above 0.2 shows the request left it alone. Different music, asked for next, does replace it
    // and plays despite the pause.
    sound_->changeBgm(Bgm::Main2, true);
    EXPECT_FALSE(sound_->isBgmPlaying()) << "asked again, the paused music stays paused";
    EXPECT_GT(musicTime(), 0.2);
    sound_->changeBgm(Bgm::Main1, true);
    EXPECT_TRUE(sound_->isBgmPlaying());
    EXPECT_EQ(sound_->getCurrentBgm(), Bgm::Main1);
}

TEST_F(CArborSoundTest, MusicSwitchedOffForgetsTheCurrentMusic)
{
    struct Case
    {
        const char* name;
        bool on;
        float volume;
    };
    const Case cases[] = {{"switch off", false, 1.0f}, {"volume 0", true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        config()->setBgm(true);
        config()->setBgmVolume(1.0f);
        sound_->changeBgm(Bgm::Main2, true);
        // Far enough in that a restart shows however long a busy machine stalls between the
        // restart and the look at the player's time.
        ASSERT_TRUE(waitUntil([] { return musicTime() > 1.0; }, 30.0)) << "the music does not advance";
        const double played = musicTime();
        config()->setBgm(c.on);
        config()->setBgmVolume(c.volume);
        // Asking for the music already current normally changes nothing, but the settings come
        // first: either the switch or a zero volume stops it and leaves None as current.
        sound_->changeBgm(Bgm::Main2, true);
        EXPECT_FALSE(sound_->isBgmPlaying());
        EXPECT_EQ(sound_->getCurrentBgm(), Bgm::None);
        config()->setBgm(true);
        config()->setBgmVolume(1.0f);
        // With None as current, the same music counts as new. Had it merely gone on, the clock
        // would read at least the time in played, which is over 1 s.
        sound_->changeBgm(Bgm::Main2, true);
        EXPECT_TRUE(sound_->isBgmPlaying());
        EXPECT_LT(musicTime(), played) << "the same music starts from the beginning";
        sound_->stopBgm();
    }
}

TEST_F(CArborSoundTest, ResumeRestartsTheCurrentMusicWhenNothingPlays)
{
    sound_->changeBgm(Bgm::Main1, true);
    sound_->pauseBgm();
    sound_->resumeBgm();
    EXPECT_TRUE(sound_->isBgmPlaying());
    // The music ended behind the manager's back (the platform stopped it).
    engine()->stopBackgroundMusic();
    // Stopping through the engine leaves the manager's current music at Main1, so resuming has
    // something to start again; the manager's own stop below clears it.
    sound_->resumeBgm();
    EXPECT_TRUE(sound_->isBgmPlaying());
    EXPECT_EQ(sound_->getCurrentBgm(), Bgm::Main1);
    sound_->stopBgm();
    EXPECT_EQ(sound_->getCurrentBgm(), Bgm::None);
    sound_->resumeBgm();
    EXPECT_FALSE(sound_->isBgmPlaying()) << "nothing is current after a stop";
}

TEST_F(CArborSoundTest, FadesRunTheirCallbackOnceAtTheEnd)
{
    sound_->setBgmVolume(0.5f);
    int calls = 0;
    // The callback runs inside the call itself, before any scheduler update.
    sound_->fadeOutBgm([&calls] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 1) << "a 0 s fade completes at once";
    EXPECT_FLOAT_EQ(engine()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(sound_->getFadeState(), CSoundPlayer::kFadeNone);

    e2d::Scheduler* scheduler = e2d::Director::getInstance()->getScheduler();
    int dropped = 0;
    sound_->fadeOutBgm([&dropped] { ++dropped; }, 2.0f);
    // Replaces the 2 s fade-out still under way and climbs from 0 to the set volume of 0.5. A
    // quarter of the way through its 1 s that gives 0.25 * 0.5 = 0.125.
    sound_->fadeInBgm([&calls] { ++calls; }, 1.0f);
    EXPECT_FLOAT_EQ(engine()->getBackgroundMusicVolume(), 0.0f);
    scheduler->update(0.25f);
    EXPECT_FLOAT_EQ(engine()->getBackgroundMusicVolume(), 0.125f);
    // 1.25 s have now passed for a 1 s fade: the volume stops at 0.5 instead of running on to
    // 0.625.
    scheduler->update(1.0f);
    EXPECT_FLOAT_EQ(engine()->getBackgroundMusicVolume(), 0.5f);
    scheduler->update(1.0f);
    // One call from the 0 s fade-out and one from the fade-in; the extra update past the end would
    // expose a repeat.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dropped, 0) << "a replaced fade never calls back";

    sound_->fadeOutBgm([&dropped] { ++dropped; }, 1.0f);
    sound_->playBgmFileWithLoop(CArborSound::getBgmFile(Bgm::Main1), true);
    EXPECT_FLOAT_EQ(engine()->getBackgroundMusicVolume(), 0.5f);
    // Twice the cancelled fade's length, so it would have finished and called back were it still
    // running.
    scheduler->update(2.0f);
    EXPECT_EQ(dropped, 0) << "playing music cancels the fade";
}

TEST_F(CArborSoundTest, VolumesClampAndScaleByTheMaster)
{
    struct Case
    {
        float in;
        float stored;
    };
    const Case cases[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        sound_->setVolume(c.in);
        EXPECT_FLOAT_EQ(sound_->getVolume(), c.stored);
        sound_->setSeVolume(c.in);
        EXPECT_FLOAT_EQ(sound_->getSeVolume(), c.stored);
        // The engine gets the effect volume times the master, both set to the same input here:
        // 0.25 gives 0.0625, and 1.5 is clamped to 1 before multiplying.
        EXPECT_FLOAT_EQ(engine()->getEffectsVolume(), c.stored * c.stored);
    }
}

TEST_F(CArborSoundTest, SixthEffectCutsTheFirstAndKeptEffectsDoNotCount)
{
    const std::uint32_t kept = sound_->playSeEx(Se::Gong, 1.0f, 1.0f, true);
    ASSERT_NE(kept, 0u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sound_->playSeEx(Se::Gong, 1.0f, 1.0f, false), 0u) << "an ordinary effect returns 0";
    // Ordinary effects return 0, so their ids come from the queue, oldest first. The list is
    // copied before the next effect changes it.
    const std::vector<std::uint32_t> queued = sound_->getQueuedSeIds();
    ASSERT_EQ(queued.size(), 5u);
    for (const std::uint32_t id : queued)
        EXPECT_TRUE(engine()->isEffectPlaying(id)) << "the kept effect took no place in the queue";
    sound_->playSeEx(Se::Gong, 1.0f, 1.0f, false);
    EXPECT_FALSE(engine()->isEffectPlaying(queued[0]));
    for (std::size_t i = 1; i < queued.size(); ++i)
        EXPECT_TRUE(engine()->isEffectPlaying(queued[i]));
    EXPECT_TRUE(engine()->isEffectPlaying(kept));
    // The new effect takes the place of the one cut, so the queue stays at five.
    EXPECT_EQ(sound_->getQueuedSeIds().size(), 5u);
}

TEST_F(CArborSoundTest, QueueNeverStopsAnEndedEffectNorTheNextSoundOnItsSource)
{
    sound_->playSeEx(Se::Click, 1.0f, 1.0f, false);
    const std::uint32_t click = sound_->getQueuedSeIds().front();
    ASSERT_TRUE(waitUntil([click] { return !engine()->isEffectPlaying(click); }, 30.0));
    // Kept effects walk round the sources until one plays on the click's source.
    std::uint32_t reused = 0;
    // An effect's id comes round again with its source, so an equal id means the source is reused.
    // The bound of 64 ends the search if that never happens.
    for (int i = 0; i < 64 && reused != click; ++i)
        reused = sound_->playSeEx(Se::Gong, 1.0f, 1.0f, true);
    ASSERT_EQ(reused, click);
    // The fifth ordinary effect pushes the click out of the queue.
    for (int i = 0; i < 5; ++i)
        sound_->playSeEx(Se::Gong, 1.0f, 1.0f, false);
    // The queue still held the click's id, which now belongs to a kept gong; stopping by id alone
    // as the click drops out would silence that gong.
    EXPECT_TRUE(engine()->isEffectPlaying(click)) << "the later sound on the click's source plays on";
}

TEST_F(CArborSoundTest, EffectsOffPlayNothing)
{
    struct Case
    {
        const char* name;
        bool on;
        float volume;
    };
    const Case cases[] = {{"switch off", false, 1.0f}, {"volume 0", true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        config()->setSe(c.on);
        config()->setSeVolume(c.volume);
        // Asked for as a kept effect, since an ordinary one returns 0 even when it plays.
        EXPECT_EQ(sound_->playSeEx(Se::Gong, 1.0f, 1.0f, true), 0u);
        CArborSound::playSe(Se::Gong);
        EXPECT_TRUE(sound_->getQueuedSeIds().empty());
    }
}

TEST_F(CArborSoundTest, EveryTableFileIsInTheBundle)
{
    sound_->preloadAllSe();
    e2daudio::SimpleAudioEnginePlatform* platform = e2daudio::SimpleAudioEnginePlatform::sharedEngine();
    for (int i = 0; i < CArborSound::kSeCount; ++i)
    {
        const char* file = CArborSound::getSeFile(static_cast<Se>(i));
        SCOPED_TRACE(file);
        const std::string path = e2d::FileUtils::getInstance()->fullPathForFilename(file);
        // Passing false only looks the file up without loading it, so -1 would mean that
        // preloadAllSe had missed it.
        EXPECT_NE(platform->bufferManager()->bufferForFile(path, false), -1) << "preloaded";
    }
    // Starts at 1 because Bgm::None has no file, as checked below.
    for (int i = 1; i < CArborSound::kBgmCount; ++i)
    {
        const char* file = CArborSound::getBgmFile(static_cast<Bgm>(i));
        EXPECT_TRUE(e2d::FileUtils::getInstance()->isFileExist(file)) << file;
    }
    EXPECT_STREQ(CArborSound::getBgmFile(Bgm::None), "");
    EXPECT_STREQ(CArborSound::getSeFile(static_cast<Se>(43)), "");
}

} // namespace
