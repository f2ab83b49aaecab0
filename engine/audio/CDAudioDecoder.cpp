/*
 * Decodes a whole sound file into one block of PCM, from disk or from memory. decodeFile reads the
 * bytes and hands them to decodeData, which opens them through a MemoryFile behind libsndfile's
 * callbacks, checks channels and sample rate, and lets the extension pick readPlain or
 * readConverted. Both readers grow a buffer chunk by chunk until a short read, and give up once it
 * passes kMaxPcmBytes. Failures go through fail(), which logs the reason.
 */
#include "audio/CDAudioDecoder.h"

#include "core/Log.h"
#include "platform/RegularFile.h"

#include <AL/al.h>
#include <sndfile.h>

#include <cstring>
#include <strings.h>

namespace
{

// A read-only view of the bytes, positioned like a file.
struct MemoryFile
{
    const uint8_t* bytes = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<MemoryFile*>(user)->size;
}

// Works out the base for `whence` and moves only if the target lies from 0 to size, both included.
// With size 100 and position 40, SEEK_CUR by 60 lands on 100, while by 61 or by -41 it returns -1
// and leaves the position as it was.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    else if (whence != SEEK_SET)
        return -1;
    // Reject positions outside the file rather than wrapping them.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > file->size - base))
        return -1;
    file->position = base + offset;
    return file->position;
}

sf_count_t memoryRead(void* ptr, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    if (count <= 0)
        return 0;
    // A read near the end is cut short: with size 100 and position 90, asking for 64 copies 10,
    // and the next read returns 0.
    const sf_count_t left = file->size - file->position;
    const sf_count_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(ptr, file->bytes + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

// The file is opened with SFM_READ; this only fills the write slot of SF_VIRTUAL_IO.
sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

bool fail(const std::string& name, const char* reason)
{
    e2d::log("CDAudioDecoder: [%s] cannot be loaded: %s", name.c_str(), reason);
    return false;
}

// Owns the libsndfile handle. libsndfile keeps a pointer to memory_, so the object must not move,
// and the caller's bytes must outlive it. get() is null when the open failed.
class SoundFile
{
public:
    SoundFile(const void* bytes, size_t size)
    {
        memory_.bytes = static_cast<const uint8_t*>(bytes);
        memory_.size = static_cast<sf_count_t>(size);
        io_ = {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
        std::memset(&info_, 0, sizeof(info_));
        file_ = sf_open_virtual(&io_, SFM_READ, &info_, &memory_);
    }
    ~SoundFile()
    {
        if (file_)
            sf_close(file_);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    MemoryFile memory_;
    SF_VIRTUAL_IO io_{};
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

// The WAV's own sample bytes, read in chunks until the data ends.
bool readPlain(SoundFile& file, const std::string& name, CDAudioDecoder::Result& out)
{
    const SF_INFO& info = file.info();
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) || (info.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG)
        return fail(name, "not a little-endian PCM WAV file");
    if (subtype != SF_FORMAT_PCM_U8 && subtype != SF_FORMAT_PCM_16)
        return fail(name, "samples are not 8- or 16-bit PCM");
    const int bytesPerSample = subtype == SF_FORMAT_PCM_16 ? 2 : 1;
    const size_t frameBytes = static_cast<size_t>(bytesPerSample) * static_cast<size_t>(info.channels);

    constexpr size_t kChunk = 64 * 1024;
    std::vector<uint8_t> data;
    for (;;)
    {
        const size_t used = data.size();
        data.resize(used + kChunk);
        // Raw reads skip any sample conversion. The chunk is a whole number of frames for each
        // frame size that gets here: 1, 2 or 4 bytes.
        const sf_count_t got = sf_read_raw(file.get(), data.data() + used, static_cast<sf_count_t>(kChunk));
        data.resize(used + static_cast<size_t>(got > 0 ? got : 0));
        // Tested inside the loop, so the buffer never grows more than one chunk past the limit.
        if (data.size() > CDAudioDecoder::kMaxPcmBytes)
            return fail(name, "more than 64 MiB of samples");
        if (got < static_cast<sf_count_t>(kChunk))
            break;
    }
    // Drops a trailing partial frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, become 8.
    // decodeData has ensured at least one channel, so the divisor is not zero.
    data.resize(data.size() - data.size() % frameBytes);
    if (data.empty())
        return fail(name, "no audio data");
    out.data = std::move(data);
    // The four AL formats are consecutive: mono 8, mono 16, stereo 8, stereo 16. So 16-bit stereo
    // is AL_FORMAT_MONO8 + 2 + 1.
    out.format = AL_FORMAT_MONO8 + (info.channels > 1 ? 2 : 0) + (bytesPerSample == 2 ? 1 : 0);
    return true;
}

// Any format libsndfile decodes, converted to native 16-bit samples.
bool readConverted(SoundFile& file, const std::string& name, CDAudioDecoder::Result& out)
{
    const int channels = file.info().channels;
    constexpr sf_count_t kChunkFrames = 16 * 1024;
    std::vector<short> samples;
    for (;;)
    {
        const size_t used = samples.size();
        samples.resize(used + static_cast<size_t>(kChunkFrames) * static_cast<size_t>(channels));
        const sf_count_t got = sf_readf_short(file.get(), samples.data() + used, kChunkFrames);
        // sf_readf_short counts frames while the vector counts samples: 1000 stereo frames keep
        // 2000 shorts.
        samples.resize(used + static_cast<size_t>(got > 0 ? got : 0) * static_cast<size_t>(channels));
        if (samples.size() * sizeof(short) > CDAudioDecoder::kMaxPcmBytes)
            return fail(name, "more than 64 MiB of samples");
        if (got < kChunkFrames)
            break;
    }
    // A short read means either the end or a decoding error; the handle's error tells them apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        return fail(name, sf_strerror(file.get()));
    if (samples.empty())
        return fail(name, "no audio data");
    out.data.resize(samples.size() * sizeof(short));
    std::memcpy(out.data.data(), samples.data(), out.data.size());
    out.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    return true;
}

} // namespace

// "a/b.tar.gz" gives "gz"; "music.d/theme" gives "", since its dot lies before the last slash, and
// so does "theme.", where nothing follows the dot.
std::string CDAudioDecoder::pathExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < start || dot + 1 == path.size())
        return "";
    return path.substr(dot + 1);
}

bool CDAudioDecoder::usesPlainReader(const std::string& extension)
{
    return extension.empty() || strcasecmp(extension.c_str(), "wav") == 0;
}

bool CDAudioDecoder::decodeFile(const std::string& path, Result& out)
{
    if (path.empty())
        return fail(path, "file not found");
    std::string bytes;
    if (!e2d::readRegularFile(path, bytes))
        return fail(path, "file cannot be read");
    // Compressed input of this size would decode past the limit anyway.
    if (static_cast<unsigned long long>(bytes.size()) > kMaxPcmBytes)
        return fail(path, "file larger than 64 MiB");
    return decodeData(bytes.data(), bytes.size(), pathExtension(path), path, out);
}

bool CDAudioDecoder::decodeData(const void* bytes, size_t size, const std::string& extension,
                                const std::string& nameForLog, Result& out)
{
    // Cleared up front and filled only after success, so a failed call leaves an empty result.
    out = Result();
    if (size == 0)
        return fail(nameForLog, "empty file");
    SoundFile file(bytes, size);
    // There is no handle to ask, so sf_strerror(nullptr) supplies the reason of the failed open.
    if (!file.get())
        return fail(nameForLog, sf_strerror(nullptr));
    const SF_INFO& info = file.info();
    if (info.channels > 2)
        return fail(nameForLog, "more than 2 channels");
    if (info.channels < 1)
        return fail(nameForLog, "no channels");
    if (info.samplerate <= 0)
        return fail(nameForLog, "no sample rate");
    Result result;
    result.frequency = info.samplerate;
    const bool ok = usesPlainReader(extension) ? readPlain(file, nameForLog, result)
                                               : readConverted(file, nameForLog, result);
    if (!ok)
        return false;
    out = std::move(result);
    return true;
}
