#pragma once

#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace arbor::test
{

// Writes interleaved samples with libsndfile; false when libsndfile refuses the format.
inline bool writeSamples(const std::string& path, int format, int sampleRate, int channels,
                         const std::vector<double>& samples)
{
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const bool ok = sf_writef_double(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

// Writes a sine tone; false when libsndfile refuses the format. Every channel carries the same tone.
inline bool writeTone(const std::string& path, int format, int sampleRate, int channels, double seconds,
                      double frequency = 440.0, double amplitude = 0.5)
{
    const auto frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<double> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
    {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value;
    }
    return writeSamples(path, format, sampleRate, channels, samples);
}

// Writes a mono 16-bit tone whose pitch climbs from low to high and back over the length, so that
// the pitch tells where in the sound a moment of it lies. It holds (low + high) / 2 × seconds
// cycles: a whole number makes it loop without a click.
inline bool writeSweep(const std::string& path, int sampleRate, double seconds, double low, double high,
                       double amplitude = 0.5)
{
    const auto frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<double> samples(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double along = static_cast<double>(i) / static_cast<double>(frames);
        const double frequency = low + (high - low) * (1.0 - std::fabs(2.0 * along - 1.0));
        samples[i] = amplitude * std::sin(phase);
        phase += 2.0 * M_PI * frequency / sampleRate;
    }
    return writeSamples(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, sampleRate, 1, samples);
}

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWav8 = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
constexpr int kWav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kCaf24 = SF_FORMAT_CAF | SF_FORMAT_PCM_24;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

} // namespace arbor::test
