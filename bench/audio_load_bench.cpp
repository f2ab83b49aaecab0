// Loading a 2 s stereo effect into an OpenAL buffer through the buffer manager (read, decode
// through libsndfile's virtual I/O, upload), against a bare libsndfile read of the same file
// and an upload of it, for WAV, Ogg Vorbis and MP3. The ratio of each pair shows the engine's
// own cost; the target is 1.1 x. Runs on whatever OpenAL device is there (ALSOFT_DRIVERS=null
// is enough).
#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Everything both benchmarks share: the folder with the three effect files, the engine and its
// buffer manager, and one OpenAL buffer for the bare side. The engine has to be made before
// alGenBuffers, since OpenAL calls need a current context and nothing else here opens a device.
struct Fixture
{
    Fixture()
    {
        folder = (std::filesystem::temp_directory_path() / "arbor-audio-bench").string() + "/";
        std::filesystem::create_directories(folder);
        write("effect.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        write("effect.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        write("effect.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
        engine = new CDSoundEngine();
        manager = new CDBufferManager(engine);
        alGenBuffers(1, &bareBuffer);
    }
    ~Fixture()
    {
        // Teardown runs in reverse: the buffer goes while the engine still exists, then the
        // manager before the engine it was built on.
        alDeleteBuffers(1, &bareBuffer);
        manager->release();
        engine->release();
        // The error_code overload reports failures instead of throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void write(const std::string& name, int format)
    {
        SF_INFO info = {};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = format;
        SNDFILE* file = sf_open((folder + name).c_str(), SFM_WRITE, &info);
        // sf_open returns null when, for example, the installed libsndfile has no encoder for the
        // format.
        if (!file)
            std::abort();
        // 2 s × 44,100 frames × 2 channels = 176,400 floats. sf_writef_float counts frames, so it
        // is given 88,200.
        std::vector<float> samples(2 * 44100 * 2);
        for (size_t i = 0; i < samples.size() / 2; ++i)
        {
            const double t = static_cast<double>(i) / 44100.0;
            samples[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t));
            samples[2 * i + 1] = static_cast<float>(0.4 * std::sin(2 * M_PI * 660 * t));
        }
        sf_writef_float(file, samples.data(), 2 * 44100);
        sf_close(file);
    }

    std::string folder;
    CDSoundEngine* engine = nullptr;
    CDBufferManager* manager = nullptr;
    ALuint bareBuffer = 0;
};

// Built on the first call, which both benchmarks make before their timed loop, so writing the
// files is never timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

const char* const kNames[] = {"effect.wav", "effect.ogg", "effect.mp3"};

void BM_BufferForFile(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.engine->functioning())
    {
        state.SkipWithError("no OpenAL device");
        return;
    }
    const std::string path = f.folder + kNames[state.range(0)];
    for (auto _ : state)
    {
        const int id = f.manager->bufferForFile(path, true);
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        // Dropped after every pass, outside the timing, so the next pass doesn't start with this
        // file's buffer still held.
        f.manager->releaseBufferForFile(path);
        state.ResumeTiming();
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_BareSndfile(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string path = f.folder + kNames[state.range(0)];
    for (auto _ : state)
    {
        SF_INFO info = {};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        // Allocated inside the loop, so the bare side pays for its sample memory on every pass
        // too.
        std::vector<short> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        const sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        // The size is in bytes and follows the frames really read: 88,200 × 2 channels × 2 bytes =
        // 352,800 for the WAV.
        alBufferData(f.bareBuffer, AL_FORMAT_STEREO16, samples.data(),
                     static_cast<ALsizei>(got * info.channels * 2), info.samplerate);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetLabel(kNames[state.range(0)]);
}

// The arguments 0 to 2 index kNames in both benchmarks, so equal labels form a pair.
BENCHMARK(BM_BufferForFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSndfile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
