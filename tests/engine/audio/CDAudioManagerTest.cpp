/*
 * Drives the shared audio manager through modes, music, mute, disabling, interruptions and
 * application events, on a real OpenAL device. The fixture ends the manager and resets the session
 * around each test, so the first request for the manager creates a new one, and whatever must hold
 * at its creation is set before that. Work handed over from other threads arrives when pumpUntil
 * runs the scheduler, while posted application events are expected to act at once. The effects are
 * read back from the manager, the music source and its player, the session and the current OpenAL
 * context.
 */
#include "audio/CDAudioManager.h"

#include "audio/CDNotifications.h"
#include "audio/CDSoundEngine.h"
#include "core/EventCustom.h"
#include "core/EventListenerCustom.h"
#include "engine/audio/AudioManagerFixture.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using e2daudio::AudioSession;

class CDAudioManagerTest : public arbor::test::AudioManagerFixture
{
protected:
    // The first call in a test creates the manager, so configure() or the other-audio flag has to
    // come before it if the manager is to start with them. A missing device is an EXPECT failure
    // and the test goes on, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    CDAudioManager* manager()
    {
        CDAudioManager* manager = CDAudioManager::sharedManager();
        EXPECT_TRUE(manager->soundEngine()->functioning()) << "no OpenAL device";
        return manager;
    }
    void post(const char* name)
    {
        // The event lives on the stack, so it is gone once this returns. The callers check the
        // manager's reaction straight after the call, without pumping the scheduler.
        e2d::EventCustom event(name);
        dispatcher_->dispatchEvent(&event);
    }
};

TEST_F(CDAudioManagerTest, ModesChooseCategoryAndMusic)
{
    struct Case
    {
        int mode;
        bool otherAudio;
        const char* category;
        bool willPlay;
    };
    // CD_MODE_MUSIC_IF_NO_OTHER_AUDIO appears twice because its outcome turns on the flag: solo
    // ambient with music when nothing else plays, ambient without music otherwise. Solo ambient
    // and playback are tried with other audio on, to show that it does not hold their music back.
    const Case cases[] = {
        {CD_MODE_EFFECTS_ONLY, false, AudioSession::kCategoryAmbient, false},
        {CD_MODE_SOLO_AMBIENT, true, AudioSession::kCategorySoloAmbient, true},
        {CD_MODE_MUSIC_IF_NO_OTHER_AUDIO, false, AudioSession::kCategorySoloAmbient, true},
        {CD_MODE_MUSIC_IF_NO_OTHER_AUDIO, true, AudioSession::kCategoryAmbient, false},
        {CD_MODE_PLAYBACK, true, AudioSession::kCategoryPlayback, true},
        {CD_MODE_PLAY_AND_RECORD, false, AudioSession::kCategoryPlayAndRecord, true},
        {7, true, AudioSession::kCategoryAmbient, false},
    };
    CDAudioManager* m = manager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The flag goes first, since the results are checked right after setMode with no further
        // step in which the manager could notice a change.
        AudioSession::sharedInstance()->setOtherAudioPlaying(c.otherAudio);
        m->setMode(c.mode);
        EXPECT_EQ(m->audioSessionCategory(), c.category);
        // The manager's own record and the session must agree, or a later change of category would
        // start from a wrong state.
        EXPECT_EQ(AudioSession::sharedInstance()->category(), c.category);
        EXPECT_EQ(m->willPlayBackgroundMusic(), c.willPlay);
    }
    EXPECT_FALSE(m->isDeviceMuted());
    AudioSession::sharedInstance()->setCurrentRoute("");
    EXPECT_TRUE(m->isDeviceMuted());
}

TEST_F(CDAudioManagerTest, CreationIsAnnouncedOnceInTheConfiguredMode)
{
    int announced = 0;
    auto* listener =
        dispatcher_->addCustomEventListener(kCDN_AudioManagerInitialised, [&](e2d::EventCustom*) { ++announced; });
    // Asking for the state must not create the manager, so this comes before the first call that
    // does.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    CDAudioManager::configure(CD_MODE_PLAYBACK);
    CDAudioManager* m = manager();
    EXPECT_EQ(m, CDAudioManager::sharedManager());
    EXPECT_EQ(m->mode(), CD_MODE_PLAYBACK);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    // Counted after sharedManager() was called twice, so a second announcement would show. The
    // scheduler was not run: a direct start announces before it returns.
    EXPECT_EQ(announced, 1);
    // The dispatcher belongs to the Director and outlives the test, while the listener writes to a
    // local variable, so it has to be removed here.
    dispatcher_->removeEventListener(listener);
}

TEST_F(CDAudioManagerTest, AsynchronousStartAnnouncesOnTheMainThread)
{
    int announced = 0;
    auto* listener =
        dispatcher_->addCustomEventListener(kCDN_AudioManagerInitialised, [&](e2d::EventCustom*) { ++announced; });
    CDAudioManager::initAsynchronously(CD_MODE_SOLO_AMBIENT);
    CDAudioManager::initAsynchronously(CD_MODE_EFFECTS_ONLY); // already started: ignored
    // The announcement waits in the scheduler's queue until an update runs it. The 30 s are a
    // ceiling for slow devices; the wait ends as soon as the count is 1.
    EXPECT_TRUE(pumpUntil([&]() { return announced == 1; }, 30.0));
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    // The mode of the first call stands, which shows that the second one changed nothing.
    EXPECT_EQ(manager()->mode(), CD_MODE_SOLO_AMBIENT);
    dispatcher_->removeEventListener(listener);
}

TEST_F(CDAudioManagerTest, OtherAudioInModeTwoLoadsMusicSilently)
{
    // Set before manager() creates the manager, so that it starts out with other audio already
    // playing.
    AudioSession::sharedInstance()->setOtherAudioPlaying(true);
    CDAudioManager* m = manager();
    m->playBackgroundMusic(path("music.ogg"), true);
    EXPECT_EQ(m->backgroundMusic()->state(), 1);
    ASSERT_NE(m->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // Resuming after a pause must not become a way round the rule and start the music over the
    // other audio.
    m->pauseBackgroundMusic();
    m->resumeBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, LoopFlagSetsTheLoopCount)
{
    CDAudioManager* m = manager();
    m->playBackgroundMusic(path("music.ogg"), false);
    // The source and its player each hold a loop count and must agree: 0 plays the file once, -1
    // repeats it without end.
    EXPECT_EQ(m->backgroundMusic()->numberOfLoops(), 0);
    EXPECT_EQ(m->backgroundMusic()->audioSourcePlayer()->numberOfLoops(), 0);
    // The same file again, so the new loop count has to reach the player even though the path has
    // not changed.
    m->playBackgroundMusic(path("music.ogg"), true);
    EXPECT_EQ(m->backgroundMusic()->numberOfLoops(), -1);
    EXPECT_EQ(m->backgroundMusic()->audioSourcePlayer()->numberOfLoops(), -1);
}

TEST_F(CDAudioManagerTest, MusicEndReachesTheListenerOnTheMainThread)
{
    CDAudioManager* m = manager();
    int finished = 0;
    m->setBackgroundMusicCompletionListener([&]() { ++finished; });
    m->playBackgroundMusic(path("short.wav"), false);
    // The sound lasts 0.2 s, so it should be long over by now, while the scheduler has not run
    // since it started. A listener called straight from another thread would already have raised
    // the count.
    sleepSeconds(0.8);
    EXPECT_EQ(finished, 0); // nothing reaches the main thread before its next update
    EXPECT_TRUE(pumpUntil([&]() { return finished == 1; }, 30.0));
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // A player that has finished stands at its start again, not at the end of the file.
    EXPECT_LT(m->backgroundMusic()->audioSourcePlayer()->currentTime(), 1e-6);
}

TEST_F(CDAudioManagerTest, EndlessLoopKeepsPlaying)
{
    CDAudioManager* m = manager();
    int finished = 0;
    m->setBackgroundMusicCompletionListener([&]() { ++finished; });
    m->playBackgroundMusic(path("short.wav"), true);
    // Here the timeout is the expected result. One second covers about five rounds of the 0.2 s
    // sound, and the scheduler runs throughout, so a completion posted at the end of a round would
    // be delivered and counted.
    EXPECT_FALSE(pumpUntil([&]() { return finished > 0; }, 1.0));
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, MuteSilencesMusicAndKeepsTheVolume)
{
    CDAudioManager* m = manager();
    CDLongAudioSource* music = m->backgroundMusic();
    m->playBackgroundMusic(path("music.ogg"), true);
    music->setVolume(0.8f);
    m->setMute(true);
    EXPECT_TRUE(m->soundEngine()->mute());
    EXPECT_EQ(music->audioSourcePlayer()->volume(), 0.0f);
    music->setVolume(0.5f);
    EXPECT_EQ(music->audioSourcePlayer()->volume(), 0.0f);
    // A new file while muted stays silent.
    m->playBackgroundMusic(path("other.wav"), true);
    EXPECT_EQ(music->audioSourcePlayer()->volume(), 0.0f);
    m->setMute(false);
    // The volume set during the mute comes back, not the 0.8 from before it: the source stored 0.5
    // while its player was held at 0.
    EXPECT_EQ(music->audioSourcePlayer()->volume(), 0.5f);
    EXPECT_EQ(music->volume(), 0.5f);
}

TEST_F(CDAudioManagerTest, DisabledLongSourceWaitsPausedAtItsStart)
{
    CDAudioManager* m = manager();
    CDLongAudioSource* music = m->backgroundMusic();
    m->playBackgroundMusic(path("music.ogg"), true);
    // Lets the music move on from its start; without this the check for position zero would pass
    // even if disabling did not rewind.
    sleepSeconds(0.3);
    m->setEnabled(false);
    EXPECT_FALSE(m->soundEngine()->enabled());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->paused());
    EXPECT_LT(music->audioSourcePlayer()->currentTime(), 1e-6);
    music->play(); // disabled: refused
    EXPECT_FALSE(music->isPlaying());
    m->setEnabled(true);
    // The source was left paused by the disabling, so once enabled again it can be resumed without
    // loading the file anew.
    m->resumeBackgroundMusic();
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(CDAudioManagerTest, FailingActivationIsTriedElevenTimes)
{
    std::vector<double> sleeps;
    // Records the waits instead of sleeping, which spares the test ten times half a second. The
    // function writes to a local variable; TearDown ends the manager and then clears the function.
    CDAudioManager::setSleepFunction([&](double seconds) { sleeps.push_back(seconds); });
    AudioSession* session = AudioSession::sharedInstance();
    CDAudioManager* m = manager();
    // Remembered now, because the interruption leaves no current context to compare with later.
    ALCcontext* context = m->soundEngine()->openALContext();
    session->beginInterruption();
    EXPECT_TRUE(m->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // Refuses each activation and accepts each deactivation. It is installed after the manager is
    // set up, so just the end of the interruption meets the refusals.
    session->setActivationHandler([](bool active) { return !active; });
    // The counter may already hold attempts from the manager's start, so the test compares a
    // difference.
    const int before = session->activationAttempts();
    testing::internal::CaptureStdout();
    session->endInterruption();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not be activated"), std::string::npos);
    // One first try and ten retries, with a wait of 0.5 s before each retry: eleven attempts but
    // ten sleeps.
    EXPECT_EQ(session->activationAttempts() - before, 11);
    EXPECT_EQ(sleeps, std::vector<double>(10, 0.5));
    // Giving up on the session does not leave the engine without a context: it is made current
    // again and the interruption counts as over.
    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_FALSE(m->interrupted());
}

TEST_F(CDAudioManagerTest, ActivationStopsAtTheFirstSuccess)
{
    std::vector<double> sleeps;
    CDAudioManager::setSleepFunction([&](double seconds) { sleeps.push_back(seconds); });
    AudioSession* session = AudioSession::sharedInstance();
    CDAudioManager* m = manager();
    session->beginInterruption();
    int refusals = 2;
    // The counter is compared before it drops: 2 and 1 refuse, 0 accepts, so the third attempt
    // succeeds after two sleeps. Deactivations return early and use up no refusal.
    session->setActivationHandler([&](bool active) { return !active || refusals-- <= 0; });
    session->endInterruption();
    EXPECT_EQ(sleeps.size(), 2u);
    EXPECT_TRUE(m->audioSessionActive());
}

TEST_F(CDAudioManagerTest, LostContextDuringAnInterruptionIsRestored)
{
    CDAudioManager::setSleepFunction([](double) {});
    CDAudioManager* m = manager();
    ASSERT_NE(m->soundEngine()->openALContext(), nullptr);
    AudioSession::sharedInstance()->beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // A failing start posts this; the manager restores the context.
    e2daudio::postNotification(kCDN_BadAlContext);
    // endInterruption() is not called in this test, so it is the notification alone that clears
    // the flag and brings the context back.
    EXPECT_FALSE(m->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), m->soundEngine()->openALContext());
}

TEST_F(CDAudioManagerTest, ResignStopsAndBecomingActiveResumes)
{
    CDAudioManager* m = manager();
    m->setResignBehavior(kAMRBStopPlay, true);
    m->playBackgroundMusic(path("music.ogg"), true);
    post("UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    EXPECT_TRUE(m->backgroundMusic()->systemPaused());
    // While the application is inactive the session falls back to ambient; becoming active returns
    // it to solo ambient along with the music.
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSession::kCategoryAmbient);
    post("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSession::kCategorySoloAmbient);
    // Sent while the music is playing again, so the stop checked next comes from the termination
    // and not from the earlier resign.
    post("UIApplicationWillTerminateNotification");
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, SecondChannelPlaysApart)
{
    CDAudioManager* m = manager();
    CDLongAudioSource* right = m->audioSourceLoad(path("other.wav"), CDAudioManager::kASC_Right);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->backgroundMusic());
    // Loading does not start the sound, so it is played explicitly. The music channel must stay
    // idle meanwhile, as the two sources keep separate states.
    right->play();
    EXPECT_TRUE(right->isPlaying());
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    EXPECT_EQ(m->audioSourceForChannel(2), nullptr);
}

} // namespace
