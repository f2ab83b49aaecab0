/*
 * Plays short effects through OpenAL: samples go into a table of buffers addressed by the caller's
 * ids, and a fixed pool of sources, split into groups, plays them. The constructor opens the
 * device and puts the sources in one group; playSound() then checks the buffer, picks a source
 * from a group, attaches the buffer and starts it. A buffer's state is 0 when empty, 1 when loaded
 * and 2 after a failure. Loads may run on other threads, so lookups and loads take
 * mutexBufferLoad_. Without a device or context the engine still exists but refuses to play.
 */
#include "audio/CDSoundEngine.h"

#include "audio/CDAsynchBufferLoader.h"
#include "audio/CDAudioDecoder.h"
#include "audio/CDBufferLoadRequest.h"
#include "audio/CDNotifications.h"
#include "audio/CDSoundSource.h"
#include "audio/CDUtilities.h"
#include "core/Log.h"

#include <cmath>

namespace
{

// Shared by all engines and read when openAL() creates the context, so a rate set later affects
// only engines opened after that.
float gMixerSampleRate = 0.0f;
bool gMixerSampleRateSet = false;

// Beyond this the table refuses to grow: an id this large is a caller's bug or bad input.
constexpr int kMaxBufferTotal = 65536;

} // namespace

void CDSoundEngine::setMixerSampleRate(float sampleRate)
{
    gMixerSampleRate = sampleRate;
    gMixerSampleRateSet = true;
}

CDSoundEngine::CDSoundEngine()
{
    asynchLoadProgress_.store(0.0f);
    buffers_.resize(kInitialBufferTotal);
    if (openAL())
    {
        // A device without a context has no sources; it cannot play, so it does not count as
        // working.
        functioning_ = context_ != nullptr && sourceTotal_ > 0;
        if (functioning_)
        {
            // One group with all the sources makes group 0 usable at once, until
            // defineSourceGroups() replaces it.
            const int all[] = {sourceTotal_};
            defineSourceGroups(all, 1);
            preMuteGain_ = masterGain();
            mute_ = false;
            enabled_ = true;
            testGetGain();
        }
        else
            e2d::log("CDSoundEngine: no OpenAL context or sources; sound effects are off");
    }
    else
        functioning_ = false;
}

CDSoundEngine::~CDSoundEngine()
{
    // Threads still loading would use the table and context torn down below, so they are joined
    // first.
    waitForAsynchLoads();
    stopAllSounds();
    sourceGroups_.clear();
    if (context_)
    {
        alcMakeContextCurrent(context_);
        for (int i = 0; i < sourceTotal_; ++i)
        {
            // OpenAL does not delete a buffer that a source still holds, so the sources let go
            // before the buffers are deleted.
            alSourcei(sources_[i].sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &sources_[i].sourceId);
        }
        for (BufferInfo& buffer : buffers_)
            alDeleteBuffers(1, &buffer.bufferId);
        alGetError();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    // The device comes last, because alcCloseDevice() fails while contexts or buffers remain on
    // it.
    if (device_ && !alcCloseDevice(device_))
        e2d::log("CDSoundEngine: the OpenAL device could not be closed");
    device_ = nullptr;
}

// Returns true once a device is open, even if no context could be made; the constructor tells the
// two cases apart by context_.
bool CDSoundEngine::openAL()
{
    context_ = nullptr;
    if (!gMixerSampleRateSet)
        setMixerSampleRate(44100.0f);
    device_ = alcOpenDevice(nullptr);
    if (!device_)
    {
        // A machine without a sound device (a server, a container) is ordinary: the game runs silent.
        e2d::logInfo("CDSoundEngine: no OpenAL device could be opened; sound is off");
        return false;
    }
    // The list holds pairs of key and value and ends with 0. The frequency is a request, and the
    // device may run at another rate.
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(gMixerSampleRate), 0};
    context_ = alcCreateContext(device_, attributes);
    if (context_)
    {
        alcMakeContextCurrent(context_);
        generateBuffers(0, kInitialBufferTotal - 1);
        generateSources();
    }
    alGetError();
    return true;
}

// Both ends are inclusive. An entry whose name could not be made gets state 2, so playSound()
// refuses it, and a later load first tries to renew it through unloadBufferLocked().
void CDSoundEngine::generateBuffers(int first, int last)
{
    for (int i = first; i <= last; ++i)
    {
        BufferInfo& info = buffers_[static_cast<size_t>(i)];
        alGetError();
        alGenBuffers(1, &info.bufferId);
        info.bufferState = alGetError() == AL_NO_ERROR ? 0 : 2;
        info.format = 0;
        info.sizeInBytes = 0;
        info.frequencyInHz = 0;
    }
}

void CDSoundEngine::generateSources()
{
    sourceTotal_ = 0;
    alGetError();
    // Takes as many sources as the device gives, up to kMaxSources: the loop ends at the first
    // failure, and the finished ones occupy indices 0 to sourceTotal_ - 1.
    for (int i = 0; i < kMaxSources; ++i)
    {
        alGenSources(1, &sources_[i].sourceId);
        if (alGetError() != AL_NO_ERROR)
            break;
        alSourcei(sources_[i].sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR)
            break;
        sources_[i].usable = true;
        sources_[i].attachedBufferId = 0;
        ++sourceTotal_;
    }
    for (int i = sourceTotal_; i < kMaxSources; ++i)
        sources_[i].usable = false;
}

// Probes whether a source's gain can be read back. The local value starts at 0, so a read that
// does nothing gives false, and only a returned 0.7f gives true. Source 0 keeps gain 0.7 until its
// next user sets another.
void CDSoundEngine::testGetGain()
{
    const ALuint source = sources_[0].sourceId;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    getGainWorks_ = value == 0.7f;
    alGetError();
}

// Checks every size before changing anything, so a refused call leaves the old groups as they
// were. Groups take consecutive sources: sizes 4 and 2 give group 0 the sources 0 to 3 and group 1
// the sources 4 and 5. Sources beyond the sum belong to no group.
bool CDSoundEngine::defineSourceGroups(const int* sizes, int total)
{
    if (total < 0 || (total > 0 && !sizes))
        return false;
    long long sum = 0;
    for (int i = 0; i < total; ++i)
    {
        if (sizes[i] < 0)
        {
            e2d::log("CDSoundEngine: defineSourceGroups: negative group size %d", sizes[i]);
            return false;
        }
        sum += sizes[i];
    }
    if (sum > sourceTotal_)
    {
        e2d::log("CDSoundEngine: defineSourceGroups: %lld sources asked, %d made", sum, sourceTotal_);
        return false;
    }
    if (!sourceGroups_.empty())
    {
        stopAllSounds();
        sourceGroups_.clear();
    }
    int first = 0;
    for (int i = 0; i < total; ++i)
    {
        SourceGroup group;
        // Each entry packs the source index above bit 0 and the lock flag into bit 0: source 5 is
        // 10 when free and 11 when locked.
        for (int j = 0; j < sizes[i]; ++j)
            group.statuses.push_back((first + j) << 1);
        first += sizes[i];
        sourceGroups_.push_back(std::move(group));
    }
    return true;
}

bool CDSoundEngine::defineSourceGroups(const std::vector<int>& sizes)
{
    return defineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

bool CDSoundEngine::validGroup(int sourceGroupId) const
{
    return sourceGroupId >= 0 && sourceGroupId < static_cast<int>(sourceGroups_.size());
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (validGroup(sourceGroupId))
        sourceGroups_[static_cast<size_t>(sourceGroupId)].nonInterruptible = isNonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue)
{
    if (!validGroup(sourceGroupId))
        return;
    sourceGroups_[static_cast<size_t>(sourceGroupId)].enabled = enabledValue;
    if (!enabledValue)
        stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    return validGroup(sourceGroupId) && sourceGroups_[static_cast<size_t>(sourceGroupId)].enabled;
}

// Searches the group in a circle, at most once round, from where the last search left off. Locked
// sources are skipped; a non-interruptible group also skips playing ones, while other groups give
// up the first unlocked source even in mid-sound. With 3 entries and startIndex 2 the order is 2,
// 0, 1, and taking entry 0 makes the next search start at 1. Returns -1 when nothing qualifies.
int CDSoundEngine::getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (!validGroup(sourceGroupId))
        return -1;
    SourceGroup& group = sourceGroups_[static_cast<size_t>(sourceGroupId)];
    const int total = static_cast<int>(group.statuses.size());
    if (total == 0)
        return -1;
    int found = -1;
    group.currentIndex = group.startIndex;
    do
    {
        const int status = group.statuses[static_cast<size_t>(group.currentIndex)];
        if ((status & 1) == 0)
        {
            const int slot = status >> 1;
            if (!group.nonInterruptible)
                found = slot;
            else
            {
                ALint state = AL_STOPPED;
                alGetSourcei(sources_[slot].sourceId, AL_SOURCE_STATE, &state);
                if (state != AL_PLAYING)
                    found = slot;
            }
        }
        if (found >= 0)
        {
            group.startIndex = group.currentIndex + 1;
            break;
        }
        group.currentIndex = (group.currentIndex + 1) % total;
    } while (group.currentIndex != group.startIndex);
    // Taking the last entry leaves startIndex equal to total, for example 3 of 3, so it wraps to 0
    // here.
    if (group.startIndex >= total)
        group.startIndex = 0;
    return found;
}

bool CDSoundEngine::bufferIdInRange(int soundId) const
{
    return soundId >= 0 && soundId < static_cast<int>(buffers_.size());
}

// CD_PLAY_REFUSED means the engine, the buffer or the group is not ready to play;
// CD_SOURCE_UNAVAILABLE means no source was found or OpenAL rejected the start. Otherwise the
// result is the source's OpenAL name, which stopSound() and its siblings take.
uint32_t CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    if (!enabled_ || !functioning_)
        return CD_PLAY_REFUSED;
    ALuint bufferName = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
        if (!bufferIdInRange(soundId) || buffers_[static_cast<size_t>(soundId)].bufferState != 1)
            return CD_PLAY_REFUSED;
        bufferName = buffers_[static_cast<size_t>(soundId)].bufferId;
    }
    if (validGroup(sourceGroupId) && !sourceGroups_[static_cast<size_t>(sourceGroupId)].enabled)
        return CD_PLAY_REFUSED;
    const int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index < 0)
        return CD_SOURCE_UNAVAILABLE;

    const ALuint source = sources_[index].sourceId;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A paused source also refuses a new buffer; left paused it would resume the old sound.
    if (state == AL_PLAYING || state == AL_PAUSED)
        alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferName));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the setup calls are dropped, so the one read after alSourcePlay() belongs to the
    // start alone.
    alGetError();
    alSourcePlay(source);
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
    {
        sources_[index].attachedBufferId = bufferName;
        // Sources are reused under the same name; the count lets a caller tell its own start from
        // a later one.
        ++sources_[index].startCount;
        return source;
    }
    lastErrorCode_ = error;
    // A missing context makes every further start fail too, so it is announced apart from the
    // return value.
    if (!alcGetCurrentContext())
        e2daudio::postNotification(kCDN_BadAlContext);
    return CD_SOURCE_UNAVAILABLE;
}

// Takes a source out of circulation for one object: once locked, it is skipped by the group
// search. The result is autoreleased, so a caller who keeps it must retain it.
CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!functioning_)
        return nullptr;
    const int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index < 0)
        return nullptr;
    auto* source = new CDSoundSource(sources_[index].sourceId, index, this);
    lockSource(index, true);
    if (!source->setSoundId(soundId))
    {
        source->release();
        return nullptr;
    }
    // A pooled source still carries the pitch, position, gain and looping of its last sound.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    source->autorelease();
    return source;
}

// The search can end at the first match because a source sits in at most one group; an index in no
// group is ignored.
void CDSoundEngine::lockSource(int sourceIndex, bool lock)
{
    for (SourceGroup& group : sourceGroups_)
    {
        for (int& status : group.statuses)
        {
            if ((status >> 1) == sourceIndex)
            {
                status = lock ? (status | 1) : (status & ~1);
                return;
            }
        }
    }
}

bool CDSoundEngine::attachBuffer(int sourceIndex, int soundId)
{
    if (sourceIndex < 0 || sourceIndex >= sourceTotal_)
        return false;
    ALuint bufferName = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
        if (!bufferIdInRange(soundId))
        {
            e2d::log("CDSoundEngine: buffer id %d out of range", soundId);
            return false;
        }
        bufferName = buffers_[static_cast<size_t>(soundId)].bufferId;
    }
    const ALuint source = sources_[sourceIndex].sourceId;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED)
        alSourceStop(source);
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferName));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        lastErrorCode_ = error;
        return false;
    }
    sources_[sourceIndex].attachedBufferId = bufferName;
    return true;
}

ALuint CDSoundEngine::sourceName(int sourceIndex) const
{
    return sourceIndex >= 0 && sourceIndex < kMaxSources ? sources_[sourceIndex].sourceId : 0;
}

int CDSoundEngine::sourceIndexForName(uint32_t sourceId) const
{
    for (int i = 0; i < sourceTotal_; ++i)
    {
        if (sources_[i].sourceId == sourceId)
            return i;
    }
    return -1;
}

uint32_t CDSoundEngine::sourceStartCount(uint32_t sourceId) const
{
    const int index = sourceIndexForName(sourceId);
    return index < 0 ? 0 : sources_[index].startCount;
}

bool CDSoundEngine::isSourcePlaying(uint32_t sourceId) const
{
    if (!functioning_ || sourceIndexForName(sourceId) < 0)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    alGetError();
    return state == AL_PLAYING;
}

void CDSoundEngine::stopSound(uint32_t sourceId)
{
    if (!functioning_)
        return;
    alSourceStop(sourceId);
    alGetError();
}

void CDSoundEngine::pauseSound(uint32_t sourceId)
{
    if (!functioning_)
        return;
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(uint32_t sourceId)
{
    if (!functioning_)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source is played: alSourcePlay() would restart a playing one from its
    // beginning and bring a stopped one back.
    if (alGetError() == AL_NO_ERROR && state == AL_PAUSED)
        alSourcePlay(sourceId);
    alGetError();
}

void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < sourceTotal_; ++i)
        alSourceStop(sources_[i].sourceId);
    alGetError();
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < sourceTotal_; ++i)
        alSourcePause(sources_[i].sourceId);
    alGetError();
}

void CDSoundEngine::resumeAllSounds()
{
    for (int i = 0; i < sourceTotal_; ++i)
    {
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[i].sourceId, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED)
            alSourcePlay(sources_[i].sourceId);
    }
    alGetError();
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!functioning_ || !validGroup(sourceGroupId))
        return;
    for (int status : sourceGroups_[static_cast<size_t>(sourceGroupId)].statuses)
        alSourceStop(sources_[status >> 1].sourceId);
    alGetError();
}

float CDSoundEngine::masterGain() const
{
    // The listener's gain is 0 while muted, so callers get the gain that unmuting will restore.
    if (mute_)
        return preMuteGain_;
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    alGetError();
    return gain;
}

void CDSoundEngine::setMasterGain(float gain)
{
    if (mute_)
    {
        preMuteGain_ = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
    alGetError();
}

void CDSoundEngine::setMute(bool muteValue)
{
    if (muteValue == mute_)
        return;
    if (muteValue)
    {
        // Read before mute_ is set, since masterGain() answers with preMuteGain_ itself from then
        // on.
        preMuteGain_ = masterGain();
        mute_ = true;
        alListenerf(AL_GAIN, 0.0f);
        alGetError();
    }
    else
    {
        // Cleared first, or setMasterGain() would only store the gain again and the listener would
        // stay at 0.
        mute_ = false;
        setMasterGain(preMuteGain_);
    }
}

void CDSoundEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == enabled_)
        return;
    enabled_ = enabledValue;
    if (!enabled_)
        stopAllSounds();
}

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    const std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty())
    {
        e2d::log("CDSoundEngine: [%s] cannot be loaded: file not found", filePath.c_str());
        return false;
    }
    CDAudioDecoder::Result decoded;
    // Null data marks the entry as failed, whereas a file that was not found leaves the entry
    // untouched.
    if (!CDAudioDecoder::decodeFile(path, decoded))
        return loadBufferFromData(soundId, nullptr, 0, 0, 0);
    return loadBufferFromData(soundId, decoded.data.data(), decoded.format, static_cast<int>(decoded.data.size()),
                              decoded.frequency);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* soundData, int format, int size, int freq)
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (soundId < 0 || !functioning_)
        return false;
    if (soundId >= static_cast<int>(buffers_.size()))
    {
        int total = static_cast<int>(buffers_.size());
        // Grows in whole steps until the id fits: a table of 100 with a step of 50 would reach 250
        // for id 210.
        while (total <= soundId)
            total += kBufferGrowStep;
        if (total > kMaxBufferTotal)
        {
            e2d::log("CDSoundEngine: buffer id %d is beyond the table's limit", soundId);
            return false;
        }
        const int old = static_cast<int>(buffers_.size());
        buffers_.resize(static_cast<size_t>(total));
        generateBuffers(old, total - 1);
    }
    BufferInfo& info = buffers_[static_cast<size_t>(soundId)];
    if (!soundData)
    {
        info.bufferState = 2;
        return false;
    }
    // A loaded or failed entry is emptied first, which also stops the sources playing it and gives
    // it a new buffer name.
    if (info.bufferState != 0 && !unloadBufferLocked(soundId))
        return false;
    BufferInfo& fresh = buffers_[static_cast<size_t>(soundId)];
    alGetError();
    alBufferData(fresh.bufferId, format, soundData, size, freq);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        lastErrorCode_ = error;
        fresh.bufferState = 2;
        return false;
    }
    fresh.format = format;
    fresh.sizeInBytes = size;
    fresh.frequencyInHz = freq;
    fresh.bufferState = 1;
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return unloadBufferLocked(soundId);
}

// The caller must hold mutexBufferLoad_. The entry ends in state 0 with a new, empty buffer, or in
// state 2 when OpenAL would not delete the old one or make the new.
bool CDSoundEngine::unloadBufferLocked(int soundId)
{
    if (!bufferIdInRange(soundId))
        return false;
    BufferInfo& info = buffers_[static_cast<size_t>(soundId)];
    for (int i = 0; i < sourceTotal_; ++i)
    {
        if (sources_[i].attachedBufferId == info.bufferId)
        {
            // The source must stop before it can give up its buffer, and the buffer must be free
            // of sources before it can be deleted.
            alSourceStop(sources_[i].sourceId);
            alGetError();
            alSourcei(sources_[i].sourceId, AL_BUFFER, 0);
            if (alGetError() == AL_NO_ERROR)
                sources_[i].attachedBufferId = 0;
        }
    }
    alGetError();
    alDeleteBuffers(1, &info.bufferId);
    ALenum error = alGetError();
    if (error == AL_NO_ERROR)
    {
        alGenBuffers(1, &info.bufferId);
        error = alGetError();
    }
    info.format = 0;
    info.sizeInBytes = 0;
    info.frequencyInHz = 0;
    if (error != AL_NO_ERROR)
    {
        lastErrorCode_ = error;
        info.bufferState = 2;
        return false;
    }
    info.bufferState = 0;
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return bufferIdInRange(soundId) && buffers_[static_cast<size_t>(soundId)].bufferState == 1;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    // validateBufferId() locks the same mutex again, which works because it is recursive.
    if (!validateBufferId(soundId))
        return -1.0f;
    const BufferInfo& info = buffers_[static_cast<size_t>(soundId)];
    // The factor is the number of sample frames per byte: a 16-bit stereo frame takes 4 bytes,
    // hence 0.25. For example, 88200 bytes of 16-bit mono at 44100 Hz last 0.5 * 88200 / 44100 = 1
    // second. Another format gives 0.
    float factor = 0.0f;
    switch (info.format)
    {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return factor * static_cast<float>(info.sizeInBytes) / static_cast<float>(info.frequencyInHz);
}

int CDSoundEngine::bufferSizeInBytes(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return validateBufferId(soundId) ? buffers_[static_cast<size_t>(soundId)].sizeInBytes : -1;
}

int CDSoundEngine::bufferFrequencyInHertz(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return validateBufferId(soundId) ? buffers_[static_cast<size_t>(soundId)].frequencyInHz : -1;
}

int CDSoundEngine::bufferTotal() const
{
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    return static_cast<int>(buffers_.size());
}

void CDSoundEngine::loadBuffersAsynchronously(const std::vector<CDBufferLoadRequest*>& loadRequests)
{
    std::lock_guard<std::mutex> lock(loadersMutex_);
    asynchLoadProgress_.store(0.0f);
    auto* loader = new CDAsynchBufferLoader(loadRequests, this);
    // The thread releases the loader once main() returns; the thread object stays in loaders_
    // until waitForAsynchLoads() joins it.
    loaders_.emplace_back([loader]() {
        loader->main();
        loader->release();
    });
}

void CDSoundEngine::addAsynchLoadProgress(float delta)
{
    float current = asynchLoadProgress_.load();
    // When another thread changes the value in between, the exchange fails and reloads current, so
    // no step is lost: two threads adding 0.25 to 0.5 end at 1.0 in either order.
    while (!asynchLoadProgress_.compare_exchange_weak(current, current + delta))
    {
    }
}

void CDSoundEngine::waitForAsynchLoads()
{
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(loadersMutex_);
        // The threads are moved out under the lock but joined without it, so new loads can start
        // meanwhile; those are not waited for.
        running.swap(loaders_);
    }
    for (std::thread& loader : running)
    {
        if (loader.joinable())
            loader.join();
    }
}
