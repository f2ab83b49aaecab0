/*
 * Checks the interpolation curves by themselves, then the modifiers that apply them to a sound
 * source, the sound engine or a long audio source. A modifier is built from a target, a curve
 * type, a start and an end value; modify(t) turns t into a value between the two and writes it to
 * the target, where the tests read it back through the target's own getter. The fixture needs a
 * working OpenAL device and supplies one tone in buffer 0 with a source for it. Targets and
 * modifiers are reference counted, so the tests release what they create with new.
 */
#include "audio/CDPropertyModifier.h"

#include "audio/CDLongAudioSource.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "core/AutoreleasePool.h"
#include "engine/audio/AudioFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{

// A wrong target type does not compile.
static_assert(std::is_constructible_v<CDSoundSourceFader, CDSoundSource*, int, float, float>);
static_assert(!std::is_constructible_v<CDSoundSourceFader, CDSoundEngine*, int, float, float>);
static_assert(!std::is_constructible_v<CDSoundEngineFader, CDLongAudioSource*, int, float, float>);
static_assert(!std::is_constructible_v<CDLongAudioSourceFader, CDSoundSource*, int, float, float>);
static_assert(std::is_same_v<CDSoundSourcePanner::AllowableType, CDSoundSource>);

TEST(CDFloatInterpolator, CurvesGiveTheirValues)
{
    struct Case
    {
        const char* name;
        int type;
        float start;
        float end;
        float t;
        float expect;
    };
    // The quarter point of the s-curve is 3t² - 2t³: 0.1875 - 0.03125 = 0.15625. The exponential
    // rise fits 2^(10(t-1)) - 0.001, which near 0 is 0.0009766 - 0.001 = -0.0000234, so exactly 0
    // has to be a case of its own. The fall halves by t = 0.1 because 2^(-1) = 0.5. An unknown
    // type gives 0 on the way but still the end value at t = 1.
    const Case cases[] = {
        {"linear half", kIT_Linear, 1.0f, 0.0f, 0.5f, 0.5f},
        {"linear end", kIT_Linear, 1.0f, 0.0f, 1.0f, 0.0f},
        {"linear past the end", kIT_Linear, 1.0f, 0.0f, 1.7f, 0.0f},
        {"s-curve half", kIT_SCurve, 0.0f, 1.0f, 0.5f, 0.5f},
        {"s-curve quarter", kIT_SCurve, 0.0f, 1.0f, 0.25f, 0.15625f},
        {"exponential rise at 0", kIT_Exponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {"exponential rise just above 0", kIT_Exponential, 0.0f, 1.0f, 1e-6f, -0.0000234f},
        {"exponential fall at 0.1", kIT_Exponential, 1.0f, 0.0f, 0.1f, 0.5f},
        {"unknown type", 9, 0.3f, 1.0f, 0.5f, 0.0f},
        {"unknown type at the end", 9, 0.3f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CDFloatInterpolator(c.type, c.start, c.end).interpolate(c.t), c.expect, 1e-6f);
    }
}

class CDPropertyModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_ = new CDSoundEngine();
        ASSERT_TRUE(engine_->functioning()) << "no OpenAL device";
        const std::string tone = folder_.path() + "tone.wav";
        ASSERT_TRUE(arbor::test::writeTone(tone, arbor::test::kWav16, 44100, 1, 1.0));
        ASSERT_TRUE(engine_->loadBuffer(0, tone));
        source_ = engine_->soundSourceForSound(0, 0);
        ASSERT_NE(source_, nullptr);
        // The source arrives autoreleased. Retaining it before the pool is cleared keeps it alive
        // and leaves exactly one reference, which the count checks below rely on.
        source_->retain();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Runs even when an ASSERT in SetUp failed, so either pointer may still be null here. The
    // source goes before the engine that made it.
    void TearDown() override
    {
        e2d::safeReleaseNull(source_);
        e2d::safeReleaseNull(engine_);
    }

    arbor::test::TempFolder folder_;
    CDSoundEngine* engine_ = nullptr;
    CDSoundSource* source_ = nullptr;
};

TEST_F(CDPropertyModifierTest, FaderStepsTheGainAndStopsAtTheEnd)
{
    auto* fader = new CDSoundSourceFader(source_, kIT_Linear, 1.0f, 0.0f);
    EXPECT_EQ(source_->getReferenceCount(), 2u);
    // Looping keeps the one-second tone from ending by itself, so a source that is no longer
    // playing can only have been stopped by the fader.
    source_->setLooping(true);
    ASSERT_TRUE(source_->play());
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(source_->gain(), 0.5f);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(source_->gain(), 0.0f);
    EXPECT_TRUE(source_->isPlaying());
    // Until this switch is set, reaching the end leaves the source playing at gain 0, as the check
    // above shows.
    fader->setStopTargetWhenComplete(true);
    fader->setEndValue(0.25f);
    EXPECT_EQ(fader->endValue(), 0.25f);
    // Values of t beyond 1 count as the end: 2.0 gives the new end value 0.25, not an extrapolated
    // one, and also triggers the stop.
    fader->modify(2.0f);
    EXPECT_FLOAT_EQ(source_->gain(), 0.25f);
    EXPECT_FALSE(source_->isPlaying());
    fader->release();
    EXPECT_EQ(source_->getReferenceCount(), 1u);
}

TEST_F(CDPropertyModifierTest, EachModifierMovesItsOwnProperty)
{
    auto* panner = new CDSoundSourcePanner(source_, kIT_Linear, -1.0f, 1.0f);
    // A quarter of the way from -1 to 1 is -1 + 0.25 * 2 = -0.5.
    panner->modify(0.25f);
    EXPECT_FLOAT_EQ(source_->pan(), -0.5f);
    auto* bender = new CDSoundSourcePitchBender(source_, kIT_SCurve, 1.0f, 2.0f);
    bender->setInterpolationType(kIT_Linear);
    bender->modify(0.5f);
    EXPECT_FLOAT_EQ(source_->pitch(), 1.5f);
    auto* engineFader = new CDSoundEngineFader(engine_, kIT_Linear, 1.0f, 0.0f);
    ASSERT_NE(engine_->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), CD_PLAY_REFUSED);
    engineFader->setStopTargetWhenComplete(true);
    engineFader->modify(0.75f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.25f);
    engineFader->modify(1.0f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.0f);
    for (e2d::Ref* modifier : std::initializer_list<e2d::Ref*>{panner, bender, engineFader})
        modifier->release();
}

TEST_F(CDPropertyModifierTest, LongSourceFaderPausesRatherThanStops)
{
    auto* music = new CDLongAudioSource();
    auto* fader = new CDLongAudioSourceFader(music, kIT_Linear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // Reaching the end pauses a long source, where the same switch stops a CDSoundSource.
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->paused());
    EXPECT_FALSE(music->stopped());
    fader->release();
    music->release();
}

} // namespace
