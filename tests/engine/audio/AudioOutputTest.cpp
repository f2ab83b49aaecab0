// What the engine plays, heard: each case runs the wave helper in a process of its own with
// OpenAL-soft's wave back-end writing the mix to a file, then measures that file.
#include "engine/audio/AudioFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace
{

using arbor::test::TempFolder;

struct Capture
{
    int rate = 0;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> mix;
};

struct Segment
{
    size_t begin = 0; // first sample above the threshold
    size_t end = 0;   // one past the last
};

constexpr float kThreshold = 0.02f;

// Runs the helper with the wave back-end, OpenAL's warnings and errors going to log; its exit
// status, or -1 when it could not start.
int runHelper(const std::string& scenario, const std::string& resources, const std::string& config,
              const std::string& log)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        if (entry.rfind("ALSOFT_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back("ALSOFT_CONF=" + config);
    env.push_back("ALSOFT_LOGLEVEL=2");
    env.push_back("ALSOFT_LOGFILE=" + log);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ARBOR_AUDIO_WAVE_HELPER;
    std::string scenarioArg = scenario;
    std::string resourcesArg = resources;
    char* argv[] = {program.data(), scenarioArg.data(), resourcesArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool readCapture(const std::string& path, Capture& out)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    if (info.channels != 2 || got <= 0)
        return false;
    out.rate = info.samplerate;
    for (sf_count_t i = 0; i < got; ++i)
    {
        out.left.push_back(frames[static_cast<size_t>(2 * i)]);
        out.right.push_back(frames[static_cast<size_t>(2 * i + 1)]);
        out.mix.push_back(std::fabs(out.left.back()) > std::fabs(out.right.back()) ? out.left.back()
                                                                                   : out.right.back());
    }
    return true;
}

// Stretches of sound; quiet spells shorter than 20 ms (a sine's own zero crossings) join.
std::vector<Segment> segments(const std::vector<float>& x, int rate)
{
    std::vector<Segment> found;
    const size_t join = static_cast<size_t>(rate / 50);
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (std::fabs(x[i]) <= kThreshold)
            continue;
        if (!found.empty() && i - found.back().end <= join)
            found.back().end = i + 1;
        else
            found.push_back({i, i + 1});
    }
    return found;
}

double seconds(const Segment& s, int rate)
{
    return static_cast<double>(s.end - s.begin) / rate;
}

// Rising zero crossings per second within the segment.
double frequency(const std::vector<float>& x, const Segment& s, int rate)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = s.begin + 1; i < s.end; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

float peak(const std::vector<float>& x, const Segment& s)
{
    float p = 0.0f;
    for (size_t i = s.begin; i < s.end; ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

class AudioOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(arbor::test::writeTone(folder_.path() + "tone.wav", arbor::test::kWav16, 44100, 1, 0.5, 440.0));
        ASSERT_TRUE(arbor::test::writeTone(folder_.path() + "long.wav", arbor::test::kWav16, 44100, 1, 1.0, 440.0));
        ASSERT_TRUE(arbor::test::writeSweep(folder_.path() + "sweep.wav", 44100, 1.0, 300.0, 600.0));
        ASSERT_TRUE(arbor::test::writeTone(folder_.path() + "music.wav", arbor::test::kWav16, 44100, 2, 1.0, 330.0));
    }

    // Plays the scenario and reads what the device heard.
    void hear(const std::string& scenario)
    {
        const std::string capture = folder_.path() + scenario + "-capture.wav";
        const std::string config = folder_.write(scenario + ".conf", "[general]\n"
                                                                     "channels = stereo\n"
                                                                     "sample-type = int16\n"
                                                                     "frequency = 44100\n"
                                                                     "hrtf = false\n"
                                                                     "[wave]\n"
                                                                     "file = " +
                                                                         capture + "\n");
        const std::string log = scenario + "-openal.log";
        const int status = runHelper(scenario, folder_.path(), config, folder_.path() + log);
        ASSERT_EQ(status, 0) << (status == 3   ? "a wait passed its deadline"
                                 : status == 4 ? "the device cannot tell the frames it wrote"
                                               : "the wave back-end did not run")
                             << "; OpenAL said:\n"
                             << folder_.read(log);
        ASSERT_TRUE(readCapture(capture, capture_)) << "no capture";
        ASSERT_EQ(capture_.rate, 44100);
        found_ = segments(capture_.mix, capture_.rate);
    }

    TempFolder folder_;
    Capture capture_;
    std::vector<Segment> found_;
};

TEST_F(AudioOutputTest, ToneIsHeardAtItsPitchForItsLength)
{
    hear("tone");
    ASSERT_EQ(found_.size(), 1u);
    EXPECT_NEAR(frequency(capture_.mix, found_[0], capture_.rate), 440.0, 440.0 * 0.02);
    EXPECT_NEAR(seconds(found_[0], capture_.rate), 0.5, 0.04);
}

TEST_F(AudioOutputTest, DoublePitchPlaysAnOctaveUpInHalfTheTime)
{
    hear("pitch");
    ASSERT_EQ(found_.size(), 1u);
    EXPECT_NEAR(frequency(capture_.mix, found_[0], capture_.rate), 880.0, 880.0 * 0.02);
    EXPECT_NEAR(seconds(found_[0], capture_.rate), 0.25, 0.04);
}

TEST_F(AudioOutputTest, PanLeftIsHeardOnTheLeft)
{
    hear("pan");
    ASSERT_EQ(found_.size(), 1u);
    const float left = peak(capture_.left, found_[0]);
    const float right = peak(capture_.right, found_[0]);
    EXPECT_GT(left, 0.2f);
    EXPECT_LT(right, left / 4.0f);
}

TEST_F(AudioOutputTest, HalfEffectsVolumeHalvesTheAmplitude)
{
    hear("volume");
    ASSERT_EQ(found_.size(), 2u);
    const float full = peak(capture_.mix, found_[0]);
    const float half = peak(capture_.mix, found_[1]);
    EXPECT_GT(full, 0.2f);
    EXPECT_NEAR(half / full, 0.5f, 0.05f);
}

TEST_F(AudioOutputTest, MuteSilencesEffectsAndMusic)
{
    hear("mute");
    EXPECT_TRUE(found_.empty());
    EXPECT_FALSE(capture_.mix.empty());
}

TEST_F(AudioOutputTest, PauseLeavesASilentGapAndResumeGoesOnWhereItPaused)
{
    hear("pause");
    ASSERT_EQ(found_.size(), 2u);
    const Segment& before = found_[0];
    const Segment& after = found_[1];
    // Played 0.3 s of the device's frames, paused 0.2 s, played 0.3 s: late steps on a busy machine
    // only lengthen each.
    EXPECT_GT(seconds(before, capture_.rate), 0.28);
    EXPECT_GT(static_cast<double>(after.begin - before.end) / capture_.rate, 0.18);
    EXPECT_GT(seconds(after, capture_.rate), 0.28);
    // Resumed where it paused: the sweep's pitch going into the gap is its pitch coming out of it,
    // where a restart would come out at its lowest, 300 Hz. The 30 ms looked at on each side keep
    // 10 ms away from the edges, where the mixer may ramp the gain.
    const size_t edge = static_cast<size_t>(capture_.rate / 100);
    const size_t span = static_cast<size_t>(capture_.rate * 3 / 100);
    const double into = frequency(capture_.mix, {before.end - edge - span, before.end - edge}, capture_.rate);
    const double outOf = frequency(capture_.mix, {after.begin + edge, after.begin + edge + span}, capture_.rate);
    EXPECT_NEAR(outOf, into, 40.0);
}

TEST_F(AudioOutputTest, StopEndsASoundThatWouldPlayOn)
{
    hear("stop");
    ASSERT_EQ(found_.size(), 1u);
    // A looping sound stopped after 0.3 s of the device's frames: heard that long at least, then
    // silence for the 1.4 s of frames the helper lets the device write before it closes.
    EXPECT_GT(seconds(found_[0], capture_.rate), 0.28);
    EXPECT_GT(static_cast<double>(capture_.mix.size() - found_[0].end) / capture_.rate, 1.3);
}

TEST_F(AudioOutputTest, MusicIsHeardWithEffectsVolumeAtZero)
{
    hear("music");
    ASSERT_FALSE(found_.empty());
    // The music's queue is refilled by the player's thread: on a busy machine the back-end's bursts
    // may outrun it and split the music with a gap, but all of it is heard, once, at its pitch.
    double heard = 0.0;
    const Segment* longest = &found_[0];
    for (const Segment& part : found_)
    {
        heard += seconds(part, capture_.rate);
        if (part.end - part.begin > longest->end - longest->begin)
            longest = &part;
    }
    EXPECT_NEAR(heard, 1.0, 0.06);
    EXPECT_NEAR(frequency(capture_.mix, *longest, capture_.rate), 330.0, 330.0 * 0.02);
}

} // namespace
