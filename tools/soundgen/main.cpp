// soundgen: synthesises the music and effect files of one recipe file and writes them with
// libsndfile, as 16-bit WAV or MP3 by the name's extension.
//
//   soundgen RECIPES.json BUNDLE_DIR [--stamp FILE]
//
// A recipe lists parts: tones (a waveform with a pitch sweep, vibrato and an envelope), noise
// (filtered, with an envelope) and note tracks (a melody or chords written as text, for music).
// Loops are rendered on a ring, so a note that runs past the end sounds again at the start and
// the loop joins without a click. Every sound is normalised to a peak of -1 dBFS. Noise comes
// from a fixed-seed generator, so two runs give the same bytes.
#include <nlohmann/json.hpp>

#include "common/ToolSupport.h"
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;
using namespace arbor_tools;

namespace
{

constexpr double kPi = 3.14159265358979323846;
// -1 dBFS.
constexpr double kPeak = 0.8912509381337456;


// The mono mix of one sound. samples must have its full length before rendering starts, because
// add never grows it; overlapping parts simply sum, and main scales the result afterwards.
struct Buffer
{
    int rate = 22050;
    bool loop = false;
    std::vector<double> samples;

    // Adds v at index i; past the end a loop wraps round, a one-shot drops the sample.
    void add(long i, double v)
    {
        const long n = static_cast<long>(samples.size());
        if (i < 0)
        {
            return;
        }
        if (i >= n)
        {
            if (!loop)
            {
                return;
            }
            // In a loop of 22050 samples, index 22060 lands on 10. The remainder also handles a
            // part longer than several turns of the loop.
            i %= n;
        }
        samples[static_cast<size_t>(i)] += v;
    }
};

// A small deterministic noise source (xorshift), uniform in [-1, 1).
struct Noise
{
    // The seed must not be zero, since xorshift would then stay at zero; from any other value it
    // never reaches zero.
    uint32_t state = 0x9E3779B9u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range: 0x80000000 gives 0, and 0xFFFFFFFF gives just under
        // 1.
        return state / 2147483648.0 - 1.0;
    }
};

// phase counts cycles, not radians, and only its fraction matters, so callers may let it grow
// without limit.
double wave(const std::string& kind, double phase)
{
    const double p = phase - std::floor(phase);
    if (kind == "square")
    {
        return p < 0.5 ? 0.6 : -0.6;
    }
    if (kind == "triangle")
    {
        // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back: p = 0.75 gives 3 - 3 = 0.
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
    if (kind == "saw")
    {
        return (2 * p - 1) * 0.6;
    }
    if (kind == "organ")
    {
        return 0.6 * std::sin(2 * kPi * p) + 0.25 * std::sin(4 * kPi * p) + 0.12 * std::sin(6 * kPi * p);
    }
    // "sine" ends here, and so does any unrecognised name, without an error.
    return std::sin(2 * kPi * p);
}

// Attack rises linearly; the release is an exponential fall that reaches silence at the end.
double envelope(double t, double dur, double attack, double release)
{
    if (t < 0 || t >= dur)
    {
        return 0;
    }
    double e = 1;
    if (attack > 0 && t < attack)
    {
        e = t / attack;
    }
    const double untilEnd = dur - t;
    if (release > 0 && untilEnd < release)
    {
        // The fall is the square of the remaining fraction: with a release of 0.2 s and 0.1 s
        // left, the factor is 0.25. It multiplies the attack value, so the two may overlap in a
        // short note.
        const double x = untilEnd / release;
        e *= x * x;
    }
    return e;
}

// Only a missing key gives the fallback. A present value that is not a number throws a json
// exception, which main reports with the sound's name.
double num(const json& j, const char* key, double fallback)
{
    return j.contains(key) ? j[key].get<double>() : fallback;
}

// A value that may sweep: a number, or [start, end] changing exponentially over the part.
std::pair<double, double> sweep(const json& j, const char* key, double fallback)
{
    if (!j.contains(key))
    {
        return {fallback, fallback};
    }
    if (j[key].is_array())
    {
        // An array with fewer than two entries throws from at; entries after the second are
        // ignored.
        return {j[key].at(0).get<double>(), j[key].at(1).get<double>()};
    }
    return {j[key].get<double>(), j[key].get<double>()};
}

// Time, length and pitch come as arguments rather than from p, because renderTrack passes one p
// for all its notes. p supplies the timbre: wave, gain, envelope and vibrato. Both frequencies
// must be above zero, as the sweep divides by one and raises their ratio to a power.
void renderTone(Buffer& b, const json& p, double start, double dur, double freqStart, double freqEnd)
{
    const std::string kind = p.value("wave", std::string("sine"));
    const double gain = num(p, "g", 0.5);
    const double attack = num(p, "a", 0.005);
    const double release = num(p, "r", dur * 0.5);
    const double vibRate = p.contains("vib") ? p["vib"].at(0).get<double>() : 0;
    const double vibDepth = p.contains("vib") ? p["vib"].at(1).get<double>() : 0;
    const long first = std::lround(start * b.rate);
    const long count = std::lround(dur * b.rate);
    double phase = 0;
    for (long i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / b.rate;
        // k runs from exactly 0 at the first sample to 1 at the last; the test avoids dividing by
        // zero for a single sample.
        const double k = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        // Equal times give equal musical intervals: halfway from 440 to 880 Hz is about 622 Hz,
        // not 660.
        double f = freqStart * std::pow(freqEnd / freqStart, k);
        if (vibDepth > 0)
        {
            // "vib" is [rate in Hz, depth in semitones]. A depth of 0.5 swings the pitch by a
            // factor of up to 2^(0.5/12), about 1.029, either way.
            f *= std::pow(2.0, vibDepth / 12 * std::sin(2 * kPi * vibRate * t));
        }
        // The phase is summed sample by sample because f changes; multiplying the current f by t
        // would make the phase jump and the pitch wrong during a sweep.
        phase += f / b.rate;
        b.add(first + i, gain * envelope(t, dur, attack, release) * wave(kind, phase));
    }
}

// White noise runs through a one-pole low-pass whose cutoff may sweep, then an optional one-pole
// high-pass. noise is shared by all parts of a sound, so adding or reordering noise parts changes
// the samples the later ones get.
void renderNoise(Buffer& b, const json& p, Noise& noise)
{
    const double start = num(p, "t", 0);
    const double dur = num(p, "d", 0.2);
    const double gain = num(p, "g", 0.5);
    const double attack = num(p, "a", 0.002);
    const double release = num(p, "r", dur * 0.7);
    const auto [lpStart, lpEnd] = sweep(p, "lp", b.rate / 2.0);
    const double hp = num(p, "hp", 0);
    const long first = std::lround(start * b.rate);
    const long count = std::lround(dur * b.rate);
    double low = 0, prevIn = 0, high = 0;
    for (long i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / b.rate;
        const double k = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        // The cutoff stays 1 Hz below half the sample rate. At 22050 Hz the default is thus 11024
        // Hz and alpha about 0.957, so noise without "lp" is still smoothed very slightly.
        const double cutoff = std::min(lpStart * std::pow(lpEnd / lpStart, k), b.rate / 2.0 - 1);
        const double alpha = 1 - std::exp(-2 * kPi * cutoff / b.rate);
        const double in = noise.next();
        low += alpha * (in - low);
        double out = low;
        if (hp > 0)
        {
            const double rc = 1 / (2 * kPi * hp);
            const double beta = rc / (rc + 1.0 / b.rate);
            // Passes on changes in the input and lets a steady level decay by beta per sample; at
            // hp = 1000 and 22050 Hz beta is about 0.78. prevIn must be updated after this line,
            // since the difference needs the previous input.
            high = beta * (high + out - prevIn);
            prevIn = out;
            out = high;
        }
        b.add(first + i, gain * envelope(t, dur, attack, release) * out);
    }
}

// Takes a capital letter, at most one # or b, and an octave number, in equal temperament with A4
// at 440 Hz.
double noteFrequency(const std::string& name)
{
    static const std::map<char, int> kSteps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2 || !kSteps.count(name[0]))
    {
        fail("bad note \"" + name + "\"");
    }
    int semitone = kSteps.at(name[0]);
    size_t i = 1;
    if (name[i] == '#')
    {
        ++semitone;
        ++i;
    }
    else if (name[i] == 'b')
    {
        --semitone;
        ++i;
    }
    const int octave = std::stoi(name.substr(i));
    // The semitone may leave 0 to 11 and still come out right: A4 is 60 + 9 = 69, B#4 is 60 + 12 =
    // 72, the same as C5, and Cb4 is 59, the same as B3.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "C4/1 E4+G4/0.5 R/2": notes (or chords joined by +) with their length in beats; R rests.
void renderTrack(Buffer& b, const json& p)
{
    const double beat = 60.0 / p.at("bpm").get<double>();
    const double start = num(p, "t", 0);
    const int times = p.value("times", 1);
    const double legato = num(p, "legato", 0.9);
    std::string notes;
    for (const json& line : p.at("notes"))
    {
        // The added space keeps the last note of one line apart from the first note of the next.
        notes += line.get<std::string>() + " ";
    }
    double at = start;
    for (int round = 0; round < times; ++round)
    {
        std::istringstream in(notes);
        std::string token;
        while (in >> token)
        {
            const size_t slash = token.find('/');
            // A token without a slash lasts one beat, and substr with npos below then takes the
            // whole token as the pitch.
            const double beats = slash == std::string::npos ? 1.0 : std::stod(token.substr(slash + 1));
            const std::string pitch = token.substr(0, slash);
            if (pitch != "R")
            {
                std::istringstream chord(pitch);
                std::string one;
                while (std::getline(chord, one, '+'))
                {
                    const double f = noteFrequency(one);
                    // legato and tail change how long a note sounds, not when the next one starts.
                    // At 120 bpm a beat is 0.5 s, so "E4/0.5" fills 0.25 s but sounds for 0.225 s
                    // at the default legato. Chord notes share the same start.
                    renderTone(b, p, at, beats * beat * legato + num(p, "tail", 0), f, f);
                }
            }
            // Rests advance the time too, and it is not reset between rounds, so each repetition
            // follows straight on from the last.
            at += beats * beat;
        }
    }
}

// Each part is chosen by the first of the known keys it contains, in the order tested here.
void render(Buffer& b, const json& parts, Noise& noise)
{
    for (const json& part : parts)
    {
        if (part.contains("tone"))
        {
            const json& p = part["tone"];
            const auto [f0, f1] = sweep(p, "f", 440);
            renderTone(b, p, num(p, "t", 0), num(p, "d", 0.2), f0, f1);
        }
        else if (part.contains("noise"))
        {
            renderNoise(b, part["noise"], noise);
        }
        else if (part.contains("track"))
        {
            renderTrack(b, part["track"]);
        }
        else if (part.contains("repeat"))
        {
            // The same parts again every "every" seconds, "times" times.
            const json& r = part["repeat"];
            const int times = r.value("times", 1);
            const double every = num(r, "every", 1);
            for (int i = 0; i < times; ++i)
            {
                // A fresh copy each time keeps the offsets from piling up: with "every" at 0.5,
                // the third copy starts 1.0 s after the original.
                json shifted = r.at("parts");
                for (json& s : shifted)
                {
                    for (auto it = s.begin(); it != s.end(); ++it)
                    {
                        it.value()["t"] = num(it.value(), "t", 0) + i * every;
                    }
                }
                // The generator runs on between copies, so repeated noise differs from one copy to
                // the next.
                render(b, shifted, noise);
            }
        }
        else
        {
            fail("unknown part " + part.dump());
        }
    }
}

void writeSound(const Buffer& b, const fs::path& path)
{
    const std::string ext = path.extension().string();
    SF_INFO info{};
    info.samplerate = b.rate;
    info.channels = 1;
    if (ext == ".wav")
    {
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
    else if (ext == ".mp3")
    {
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    else
    {
        fail(path.filename().string() + ": only .wav and .mp3 are written");
    }
    fs::create_directories(path.parent_path());
    // libsndfile takes the format from info, so the ".tmp" ending does no harm. The final name
    // appears only once the file is complete.
    const fs::path temp = path.string() + ".tmp";
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        fail("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    }
    if (ext == ".mp3")
    {
        // Constant bit rate at a fixed quality, so the encoder's choices cannot vary.
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        double quality = 0.5;
        sf_command(file, SFC_SET_COMPRESSION_LEVEL, &quality, sizeof quality);
    }
    std::vector<short> pcm(b.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
    {
        // Scaling by 32767 keeps both signs within a short; the normal peak of about 0.891 becomes
        // 29204.
        pcm[i] = static_cast<short>(std::lround(std::clamp(b.samples[i], -1.0, 1.0) * 32767));
    }
    const sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closing finishes the file, so its result counts as much as the number of frames written.
    const int closed = sf_close(file);
    if (written != static_cast<sf_count_t>(pcm.size()) || closed != 0)
    {
        fail("cannot write " + path.string());
    }
    fs::rename(temp, path);
}

} // namespace

int main(int argc, char** argv)
{
    setToolName("soundgen");
    const ToolArgs args = parseArgs(argc, argv, {"--stamp"});
    const std::vector<std::string>& positional = args.positional;
    if (positional.size() != 2)
    {
        std::fprintf(stderr, "usage: soundgen RECIPES.json BUNDLE_DIR [--stamp FILE]\n");
        return 2;
    }
    const json recipes = readJson(positional[0]);
    const int rate = recipes.value("rate", 22050);
    for (const json& sound : recipes.at("sounds"))
    {
        const std::string name = sound.at("name").get<std::string>();
        try
        {
            Buffer b;
            b.rate = rate;
            b.loop = sound.value("loop", false);
            const double length = sound.at("length").get<double>();
            b.samples.assign(static_cast<size_t>(std::lround(length * rate)), 0.0);
            // A new generator for each sound makes its noise independent of the other sounds in
            // the recipe file.
            Noise noise;
            render(b, sound.at("parts"), noise);
            double peak = 0;
            for (double s : b.samples)
            {
                peak = std::max(peak, std::abs(s));
            }
            // Without this check the scaling below would divide by zero.
            if (peak == 0)
            {
                fail(name + " is silent");
            }
            for (double& s : b.samples)
            {
                // Scaling to a common peak means "g" only sets the balance between parts: a sound
                // made of a single tone comes out equally loud at g = 0.1 and g = 0.9.
                s *= kPeak / peak;
            }
            // The name may hold subfolders, which writeSound creates under the bundle folder.
            writeSound(b, fs::path(positional[1]) / name);
        }
        catch (const json::exception& e)
        {
            fail(name + ": " + e.what());
        }
    }
    std::printf("soundgen: %zu sounds\n", recipes["sounds"].size());
    // The stamp comes last, after the loop has written every sound.
    writeStamp(args.option("--stamp"), positional[0]);
    return 0;
}
