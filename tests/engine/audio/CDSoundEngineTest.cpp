/*
 * Drives the sound engine through its public calls and checks the results by source id, by start
 * count and, where the engine's own answer is not enough, by asking OpenAL directly. A play call
 * picks a source from a group, attaches the buffer of the sound id and returns the source's id, or
 * one of two codes: CD_PLAY_REFUSED when the sound or group may not play, CD_SOURCE_UNAVAILABLE
 * when no source can be had. The fixture loads a tone into buffer 0 and keeps a fresh engine for
 * each test. Sound sources come autoreleased, so tests that ask for one clear the pool while the
 * engine still exists.
 */
#include "audio/CDSoundEngine.h"

#include "audio/CDAudioInterruptTargetGroup.h"
#include "audio/CDBufferLoadRequest.h"
#include "audio/CDNotifications.h"
#include "audio/CDSoundSource.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerCustom.h"
#include "core/Scheduler.h"
#include "engine/audio/AudioFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

using arbor::test::TempFolder;

// A working engine (the null back-end counts: a missing device fails) with a one-second tone
// loaded as buffer 0.
class CDSoundEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_ = new CDSoundEngine();
        ASSERT_TRUE(engine_->functioning()) << "no OpenAL device";
        tone_ = folder_.path() + "tone.wav";
        ASSERT_TRUE(arbor::test::writeTone(tone_, arbor::test::kWav16, 44100, 1, 1.0));
        ASSERT_TRUE(engine_->loadBuffer(0, tone_));
    }
    void TearDown() override { e2d::safeReleaseNull(engine_); }

    // Loops by default, so a started source stays busy until something stops it and the one-second
    // tone cannot run out while a test fills a group.
    uint32_t play(int group = 0, bool loop = true) { return engine_->playSound(0, group, 1.0f, 0.0f, 1.0f, loop); }

    TempFolder folder_;
    std::string tone_;
    CDSoundEngine* engine_ = nullptr;
};

TEST_F(CDSoundEngineTest, OpensThirtyTwoSourcesInOneGroup)
{
    EXPECT_EQ(engine_->sourceTotal(), 32);
    EXPECT_EQ(engine_->sourceGroupTotal(), 1);
    EXPECT_EQ(engine_->bufferTotal(), 64);
    EXPECT_TRUE(engine_->getGainWorks());
    EXPECT_NE(engine_->openALContext(), nullptr);
}

TEST_F(CDSoundEngineTest, ThirtyThirdPlayCutsTheFirst)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < 33; ++i)
        ids.push_back(play());
    // A set drops duplicates, so a size of 32 proves that the first 32 plays got 32 different
    // sources. The next check rules out that one of them was an error code or 0.
    const std::set<uint32_t> first32(ids.begin(), ids.begin() + 32);
    EXPECT_EQ(first32.size(), 32u);
    EXPECT_EQ(first32.count(CD_PLAY_REFUSED) + first32.count(CD_SOURCE_UNAVAILABLE) + first32.count(0), 0u);
    // With all 32 sources busy, the rotation comes round to the one started first. Its start count
    // goes to 2 while its neighbour's stays at 1, which tells a holder of the old id that the
    // source now plays something else.
    EXPECT_EQ(ids[32], ids[0]);
    EXPECT_EQ(engine_->sourceStartCount(ids[0]), 2u);
    EXPECT_EQ(engine_->sourceStartCount(ids[1]), 1u);
    EXPECT_TRUE(engine_->isSourcePlaying(ids[0]));
    EXPECT_EQ(engine_->sourceStartCount(CD_PLAY_REFUSED), 0u);
}

TEST_F(CDSoundEngineTest, FullNonInterruptibleGroupHasNoSource)
{
    // 2 + 30 uses up exactly the 32 sources the engine opened.
    ASSERT_TRUE(engine_->defineSourceGroups({2, 30}));
    engine_->setSourceGroupNonInterruptible(0, true);
    const uint32_t a = play(0);
    const uint32_t b = play(0);
    EXPECT_NE(a, b);
    // Both sources of the group are looping and may not be cut, so the third play finds nothing.
    // Stopping a then frees the only source the next play can get.
    EXPECT_EQ(play(0), CD_SOURCE_UNAVAILABLE);
    engine_->stopSound(a);
    EXPECT_EQ(play(0), a);
    // An interruptible group of the same size would have cut the oldest sound.
    EXPECT_NE(play(1), CD_SOURCE_UNAVAILABLE);
}

TEST_F(CDSoundEngineTest, HeldSoundSourceIsSkippedUntilReleased)
{
    // A group of two leaves a single source for the rotation while the other is held, so each of
    // the three plays below has to cut that same one.
    ASSERT_TRUE(engine_->defineSourceGroups({2}));
    CDSoundSource* held = engine_->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    held->retain();
    // Drops the pool's reference. From here on the test's own retain is what reserves the source,
    // and the release further down gives it back to the rotation.
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(play(0), held->sourceId());
    EXPECT_EQ(held->soundId(), 0);
    EXPECT_NEAR(held->durationInSeconds(), 1.0f, 1e-4f);
    held->release();
    std::set<uint32_t> ids;
    // Two plays must give two different ids, which is possible only if the released source is in
    // use again.
    for (int i = 0; i < 2; ++i)
        ids.insert(play(0));
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(CDSoundEngineTest, RefusesWhatCannotPlay)
{
    struct Case
    {
        const char* name;
        int soundId;
        int group;
        uint32_t expect;
    };
    // A bad sound id is refused, whereas a group that does not exist has no source to offer, so
    // the two codes differ. Id 64 is the first one past the table of 64, and the huge id must fail
    // the range check instead of making the table grow.
    const Case cases[] = {
        {"empty buffer", 5, 0, CD_PLAY_REFUSED},       {"negative id", -1, 0, CD_PLAY_REFUSED},
        {"id past the table", 64, 0, CD_PLAY_REFUSED}, {"huge id", 1 << 30, 0, CD_PLAY_REFUSED},
        {"no such group", 0, 3, CD_SOURCE_UNAVAILABLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine_->playSound(c.soundId, c.group, 1.0f, 0.0f, 1.0f, false), c.expect);
        // Buffer 5 is empty but lies inside the table, so a sound source can be made for it
        // although it cannot be played. Ids outside the table and the missing group give null.
        EXPECT_EQ(engine_->soundSourceForSound(c.soundId, c.group) == nullptr, c.soundId != 5 || c.group == 3);
    }
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // A load without data fails and leaves slot 6 empty, so playing it is refused like any other
    // empty buffer.
    EXPECT_FALSE(engine_->loadBufferFromData(6, nullptr, AL_FORMAT_MONO16, 0, 44100));
    EXPECT_EQ(engine_->playSound(6, 0, 1.0f, 0.0f, 1.0f, false), CD_PLAY_REFUSED);
    engine_->setEnabled(false);
    EXPECT_EQ(play(), CD_PLAY_REFUSED);
    engine_->setEnabled(true);
    EXPECT_NE(play(), CD_PLAY_REFUSED);
    // Ids that never started pass through the transport calls harmlessly.
    engine_->pauseSound(CD_PLAY_REFUSED);
    engine_->resumeSound(CD_SOURCE_UNAVAILABLE);
    engine_->stopSound(CD_PLAY_REFUSED);
    // OpenAL keeps the first error until it is read, so this also catches an error left by an
    // earlier call in the test.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(CDSoundEngineTest, GroupSwitchMeansWhatItSays)
{
    ASSERT_TRUE(engine_->defineSourceGroups({4, 4}));
    EXPECT_TRUE(engine_->sourceGroupEnabled(0));
    const uint32_t playing = play(0);
    engine_->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine_->sourceGroupEnabled(0));
    // Disabling a group stops what is playing in it and refuses new sounds there, while the other
    // group carries on.
    EXPECT_FALSE(engine_->isSourcePlaying(playing));
    EXPECT_EQ(play(0), CD_PLAY_REFUSED);
    EXPECT_NE(play(1), CD_PLAY_REFUSED);
    engine_->setSourceGroupEnabled(0, true);
    EXPECT_NE(play(0), CD_PLAY_REFUSED);
}

TEST_F(CDSoundEngineTest, GroupsLargerThanTheSourcesAreRefused)
{
    // The refusal is reported on stdout, so the output is captured to check the counts: 30 + 3 =
    // 33 against 32.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine_->defineSourceGroups({30, 3}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("33 sources asked, 32 made"), std::string::npos);
    EXPECT_FALSE(engine_->defineSourceGroups({-1}));
    // Both refused definitions leave the single starting group in place.
    EXPECT_EQ(engine_->sourceGroupTotal(), 1);
    EXPECT_TRUE(engine_->defineSourceGroups({16, 16}));
    EXPECT_EQ(engine_->sourceGroupTotal(), 2);
}

TEST_F(CDSoundEngineTest, PauseAndResume)
{
    const uint32_t a = play();
    const uint32_t b = play();
    engine_->stopSound(b);
    engine_->pauseSound(a);
    EXPECT_FALSE(engine_->isSourcePlaying(a));
    engine_->resumeSound(b); // stopped: stays stopped
    EXPECT_FALSE(engine_->isSourcePlaying(b));
    // Sound a is already paused at this point and b is stopped. Resuming all brings back only the
    // paused one.
    engine_->pauseAllSounds();
    engine_->resumeAllSounds();
    EXPECT_TRUE(engine_->isSourcePlaying(a));
    EXPECT_FALSE(engine_->isSourcePlaying(b));
    // A paused source taken by the rotation plays the new sound, not the old one resumed.
    ASSERT_TRUE(engine_->defineSourceGroups({1}));
    // With one source in the group, the next play has to take this very source, paused or not.
    const uint32_t only = play(0, false);
    ALint oldBuffer = 0;
    alGetSourcei(only, AL_BUFFER, &oldBuffer);
    engine_->pauseSound(only);
    ASSERT_TRUE(arbor::test::writeTone(folder_.path() + "short.wav", arbor::test::kWav16, 44100, 1, 0.5));
    ASSERT_TRUE(engine_->loadBuffer(1, folder_.path() + "short.wav"));
    EXPECT_EQ(engine_->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), only);
    ALint buffer = 0;
    alGetSourcei(only, AL_BUFFER, &buffer);
    // The id is the same for both sounds, so only the attached buffer shows that the source has
    // moved on to the new one.
    EXPECT_NE(buffer, oldBuffer);
    EXPECT_TRUE(engine_->isSourcePlaying(only));
}

TEST_F(CDSoundEngineTest, MasterGainAndMute)
{
    engine_->setMute(true);
    // Starts at a value that no expected gain has, so a query that writes nothing cannot pass for
    // a muted listener.
    ALfloat listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    // While muted, the new gain is only remembered: masterGain() reports 0.5 at once, but the
    // listener gets it when the mute is lifted.
    engine_->setMasterGain(0.5f);
    EXPECT_EQ(engine_->masterGain(), 0.5f);
    engine_->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.5f);
    EXPECT_EQ(engine_->masterGain(), 0.5f);
}

TEST_F(CDSoundEngineTest, BufferTableGrowsInSixteens)
{
    std::vector<short> silence(44100);
    // Id 64 is one past the table, so the table grows by 16 to 80. The 44100 samples of 2 bytes
    // make 88200 bytes, which is one second at 44100 Hz.
    ASSERT_TRUE(engine_->loadBufferFromData(64, silence.data(), AL_FORMAT_MONO16, 88200, 44100));
    EXPECT_EQ(engine_->bufferTotal(), 80);
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(64), 1.0f);
    EXPECT_EQ(engine_->bufferSizeInBytes(64), 88200);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(64), 44100);
    // Slot 65 exists after the growth but holds nothing, and -1 tells that apart from a sound of
    // length 0.
    EXPECT_EQ(engine_->bufferDurationInSeconds(65), -1.0f);
    // An id this far out is refused before the table grows, so the total stays at 80.
    EXPECT_FALSE(engine_->loadBufferFromData(1 << 20, silence.data(), AL_FORMAT_MONO16, 2, 44100));
    EXPECT_EQ(engine_->bufferTotal(), 80);
}

TEST_F(CDSoundEngineTest, UnloadStopsTheSourcesPlayingTheBuffer)
{
    const uint32_t id = play();
    EXPECT_TRUE(engine_->unloadBuffer(0));
    EXPECT_FALSE(engine_->isSourcePlaying(id));
    EXPECT_FALSE(engine_->validateBufferId(0));
    EXPECT_EQ(play(), CD_PLAY_REFUSED);
    // Id 99 lies outside the table of 64, so there is nothing to unload. Slot 0 stays usable and
    // can be loaded again.
    EXPECT_FALSE(engine_->unloadBuffer(99));
    EXPECT_TRUE(engine_->loadBuffer(0, tone_));
    EXPECT_NE(play(), CD_PLAY_REFUSED);
}

TEST_F(CDSoundEngineTest, AsynchronousLoadReportsProgressAndCompletion)
{
    e2d::Director* director = e2d::Director::getInstance();
    // The dispatcher delivers nothing before a GL view; this test has none.
    const bool wasEnabled = director->getEventDispatcher()->isEnabled();
    director->getEventDispatcher()->setEnabled(true);
    int completions = 0;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        kCDN_AsynchLoadComplete, [&completions](e2d::EventCustom*) { ++completions; });
    auto* good = new CDBufferLoadRequest(10, tone_);
    auto* bad = new CDBufferLoadRequest(11, folder_.path() + "missing.wav");
    engine_->loadBuffersAsynchronously({good, bad});
    // The test gives up its references while the loads may still be running, so the engine has to
    // hold its own on the requests.
    good->release();
    bad->release();
    engine_->waitForAsynchLoads();
    // A failed request counts as done, so progress reaches 1 although buffer 11 stays empty.
    EXPECT_FLOAT_EQ(engine_->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine_->validateBufferId(10));
    EXPECT_FALSE(engine_->validateBufferId(11));
    // Waiting for the loads does not send the notification. It goes out on the next scheduler
    // update, once for the whole batch and not once per request.
    EXPECT_EQ(completions, 0);
    director->getScheduler()->update(0.0f);
    EXPECT_EQ(completions, 1);
    // The listener's lambda refers to a local counter, so it must be gone before the test returns.
    // The dispatcher is shared, so its switch is put back too.
    director->getEventDispatcher()->removeEventListener(listener);
    director->getEventDispatcher()->setEnabled(wasEnabled);
}

TEST_F(CDSoundEngineTest, SoundSourceTransportAndSwitches)
{
    CDSoundSource* source = engine_->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->setLooping(true);
    source->setPitch(1.5f);
    source->setPan(-1.0f);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pan(), -1.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);

    auto* group = new CDAudioInterruptTargetGroup();
    group->setMute(true);
    // A target takes over the group's state when it joins: the group was muted before the source
    // was added.
    group->addAudioInterruptTarget(source);
    EXPECT_TRUE(source->mute());
    // The source remembers 0.3 while OpenAL is kept at 0, and the remembered gain is applied once
    // the group is unmuted.
    source->setGain(0.3f);
    EXPECT_FLOAT_EQ(source->gain(), 0.3f);
    ALfloat actual = -1.0f;
    alGetSourcef(source->sourceId(), AL_GAIN, &actual);
    EXPECT_EQ(actual, 0.0f);
    group->setMute(false);
    alGetSourcef(source->sourceId(), AL_GAIN, &actual);
    EXPECT_FLOAT_EQ(actual, 0.3f);
    // Disabling is stronger than muting: it stops the source, and play() then fails until the
    // target is enabled again.
    group->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    group->removeAudioInterruptTarget(source);
    EXPECT_EQ(group->targetCount(), 0u);
    group->release();
    EXPECT_FALSE(source->setSoundId(500));
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
