/*
 * Checks how sound files, and bytes held in memory, are decoded into samples OpenAL can take. The
 * cases that decode write their own sounds into a temporary folder, run the decoder and compare
 * format, rate and byte count with what was written. The extension picks one of two readers: the
 * plain one hands over WAV bytes as they are, the converting one gives 16-bit samples. Files that
 * must be refused go through one shared check, which reads the decoder's log from stdout.
 */
#include "audio/CDAudioDecoder.h"

#include "engine/audio/AudioFixtures.h"
#include "support/TempFolder.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <fstream>

namespace
{

using arbor::test::TempFolder;
using arbor::test::writeTone;

// Binary mode keeps the bytes exact for comparing and cutting. A file that cannot be opened gives
// an empty string, not an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A decode that must fail: false, nothing returned, and one log line naming the file.
void expectFailure(const std::string& path)
{
    testing::internal::CaptureStdout();
    CDAudioDecoder::Result result;
    const bool ok = CDAudioDecoder::decodeFile(path, result);
    // The capture ends before the first expectation, because gtest prints its own failures to
    // stdout and they would be swallowed with the log.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(result.data.empty());
    EXPECT_NE(out.find("CDAudioDecoder: [" + path + "] cannot be loaded: "), std::string::npos) << out;
}

TEST(CDAudioDecoder, PlainReaderKeepsWavBytesAndFormat)
{
    struct Case
    {
        const char* name;
        int format;
        int rate;
        int channels;
        int alFormat;
        int bytesPerFrame;
    };
    // The upper-case extension and the name without one are here because both go to the plain
    // reader too.
    const Case cases[] = {
        {"mono8.wav", arbor::test::kWav8, 22050, 1, AL_FORMAT_MONO8, 1},
        {"stereo8.wav", arbor::test::kWav8, 22050, 2, AL_FORMAT_STEREO8, 2},
        {"mono16.WAV", arbor::test::kWav16, 44100, 1, AL_FORMAT_MONO16, 2},
        {"stereo16", arbor::test::kWav16, 48000, 2, AL_FORMAT_STEREO16, 4},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + c.name;
        // The format comes from the table, not from the name, so the file without an extension is
        // still a proper WAV.
        ASSERT_TRUE(writeTone(path, c.format, c.rate, c.channels, 0.1));
        CDAudioDecoder::Result result;
        ASSERT_TRUE(CDAudioDecoder::decodeFile(path, result));
        EXPECT_EQ(result.format, c.alFormat);
        EXPECT_EQ(result.frequency, c.rate);
        // The same truncating product as in writeTone, so both sides count alike. At 48000 Hz it
        // gives 4800 frames, which at 4 bytes each make 19200 bytes.
        const size_t frames = static_cast<size_t>(0.1 * c.rate);
        EXPECT_EQ(result.data.size(), frames * static_cast<size_t>(c.bytesPerFrame));
        // The bytes are the file's own data chunk, unconverted.
        const std::string file = readAll(path);
        // The whole result must appear as one unbroken run. An empty result would be found in any
        // file, so this check leans on the size expectation before it.
        EXPECT_NE(file.find(std::string(result.data.begin(), result.data.end())), std::string::npos);
    }
}

TEST(CDAudioDecoder, ConvertingReaderGivesSixteenBitSamples)
{
    struct Case
    {
        const char* name;
        int format;
        int channels;
        int alFormat;
    };
    // The CAF source has 24-bit samples, so a 16-bit format here shows that the depth was reduced.
    const Case cases[] = {
        {"deep.caf", arbor::test::kCaf24, 1, AL_FORMAT_MONO16},
        {"tone.ogg", arbor::test::kOgg, 2, AL_FORMAT_STEREO16},
        {"tone.mp3", arbor::test::kMp3, 1, AL_FORMAT_MONO16},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + c.name;
        ASSERT_TRUE(writeTone(path, c.format, 44100, c.channels, 0.25));
        CDAudioDecoder::Result result;
        ASSERT_TRUE(CDAudioDecoder::decodeFile(path, result));
        EXPECT_EQ(result.format, c.alFormat);
        EXPECT_EQ(result.frequency, 44100);
        // Lossy coders pad a little; the length is still about a quarter second.
        const double seconds = static_cast<double>(result.data.size()) / (2.0 * c.channels * 44100);
        // The stereo case, for example, holds 11025 frames of 4 bytes when nothing is padded:
        // 44100 / 176400 = 0.25 s. The tolerance of 0.06 s is 2646 frames, a little over two MP3
        // frames of 1152 samples.
        EXPECT_NEAR(seconds, 0.25, 0.06);
    }
}

TEST(CDAudioDecoder, BadFilesFailWithTheirReason)
{
    TempFolder folder;
    // The plain reader refuses 24-bit samples, although the same depth in a CAF file is converted
    // in the test above.
    ASSERT_TRUE(writeTone(folder.path() + "deep.WAV", arbor::test::kWav24, 44100, 1, 0.1));
    ASSERT_TRUE(writeTone(folder.path() + "float.wav", arbor::test::kWavFloat, 44100, 1, 0.1));
    ASSERT_TRUE(writeTone(folder.path() + "three.wav", arbor::test::kWav16, 44100, 3, 0.1));
    ASSERT_TRUE(writeTone(folder.path() + "three.ogg", arbor::test::kOgg, 44100, 3, 0.1));
    // A good file, not itself expected to fail: its bytes are borrowed for mp3named.wav, where the
    // extension leads to the plain reader and the content does not fit it.
    ASSERT_TRUE(writeTone(folder.path() + "tone.mp3", arbor::test::kMp3, 44100, 1, 0.2));
    ASSERT_TRUE(writeTone(folder.path() + "good.wav", arbor::test::kWav16, 44100, 1, 0.1));
    const std::string mp3 = readAll(folder.path() + "tone.mp3");
    folder.write("mp3named.wav", mp3);
    folder.write("empty.wav", "");
    folder.write("empty.ogg", "");
    folder.write("corrupt.wav", "RIFF\x10\x00\x00\x00WAVEjunkjunkjunkjunk");
    folder.write("corrupt.ogg", std::string(300, '\x5a'));
    // Thirty bytes end inside the fmt chunk, whose body covers bytes 20 to 35 of the file, so
    // there is no data chunk to find.
    folder.write("headonly.wav", readAll(folder.path() + "good.wav").substr(0, 30));

    const char* names[] = {"missing.wav", "deep.WAV", "float.wav", "three.wav", "three.ogg", "mp3named.wav",
                           "empty.wav", "empty.ogg", "corrupt.wav", "corrupt.ogg", "headonly.wav"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        expectFailure(folder.path() + name);
    }
    expectFailure("");
}

TEST(CDAudioDecoder, TruncatedDataLoadsTheFramesPresent)
{
    TempFolder folder;
    ASSERT_TRUE(writeTone(folder.path() + "good.wav", arbor::test::kWav16, 44100, 2, 0.1));
    const std::string whole = readAll(folder.path() + "good.wav");
    // Cut inside the data, half way through a frame: the header still claims all 4410 frames.
    const std::string cut = whole.substr(0, 44 + 1000 * 4 + 3);
    CDAudioDecoder::Result result;
    ASSERT_TRUE(CDAudioDecoder::decodeData(cut.data(), cut.size(), "wav", "cut.wav", result));
    // The cut leaves 4003 bytes after the 44-byte header: 1000 whole frames of 4 bytes, and 3
    // bytes of a broken frame that must be dropped.
    EXPECT_EQ(result.data.size(), 1000u * 4u);
}

TEST(CDAudioDecoder, ExtensionChoosesTheReader)
{
    struct Case
    {
        const char* path;
        const char* extension;
        bool plain;
    };
    // A dot counts as the start of an extension just in the last path component, so "/a.d/x" has
    // none, and neither has "x.". The case of the letters is kept, which leaves it to
    // usesPlainReader to accept "WAV".
    const Case cases[] = {
        {"/a/b/x.WAV", "WAV", true}, {"/a/b/x", "", true},         {"/a.d/x", "", true},
        {"/a/x.caf", "caf", false},  {"/a/x.mp3", "mp3", false},   {"x.", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CDAudioDecoder::pathExtension(c.path), c.extension);
        EXPECT_EQ(CDAudioDecoder::usesPlainReader(CDAudioDecoder::pathExtension(c.path)), c.plain);
    }
}

} // namespace
