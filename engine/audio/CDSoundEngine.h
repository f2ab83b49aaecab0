#pragma once

#include "audio/CDAudioInterruptProtocol.h"
#include "core/Ref.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDSoundSource;
class CDBufferLoadRequest;

// Nothing started: the file could not be loaded, or the engine refused the request.
constexpr uint32_t CD_PLAY_REFUSED = 0xFEEDBAB;
// Nothing started: no free source, or OpenAL could not start one.
constexpr uint32_t CD_SOURCE_UNAVAILABLE = 0xFEEDFAC;

// The sound-effect engine: the default OpenAL device with one context, a table of decoded
// buffers addressed by small ids, and up to 32 sources dealt out in groups. A sound id is the
// OpenAL name of the source that plays it. Main thread only, except buffer loading, which the
// buffer-load lock serialises.
class CDSoundEngine : public e2d::Ref, public CDAudioInterruptProtocol
{
public:
    static constexpr int kMaxSources = 32;
    static constexpr int kInitialBufferTotal = 64;
    static constexpr int kBufferGrowStep = 16;

    // The mixer rate used when OpenAL is opened; 44100 unless set before the first engine.
    static void setMixerSampleRate(float sampleRate);

    // Opens OpenAL at once; `functioning` tells whether that worked.
    CDSoundEngine();
    ~CDSoundEngine() override;
    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    // The source name, or CD_PLAY_REFUSED / CD_SOURCE_UNAVAILABLE.
    uint32_t playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // A source held for the caller (autoreleased), skipped by playSound while it lives; null
    // when the engine is not working, the buffer id is not loaded or the group has no free source.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    void stopSound(uint32_t sourceId);
    void pauseSound(uint32_t sourceId);
    void resumeSound(uint32_t sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // One size per group; refused (false, groups unchanged) when the sizes add up to more than
    // the sources made or one is negative.
    bool defineSourceGroups(const int* sizes, int total);
    bool defineSourceGroups(const std::vector<int>& sizes);
    int sourceGroupTotal() const { return static_cast<int>(sourceGroups_.size()); }
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // A disabled group refuses new sounds; disabling it stops what it plays.
    void setSourceGroupEnabled(int sourceGroupId, bool enabledValue);
    bool sourceGroupEnabled(int sourceGroupId) const;

    // The listener gain; while muted the value kept for unmuting.
    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // Buffers. Any thread; serialised by the buffer-load lock.
    [[nodiscard]] bool loadBuffer(int soundId, const std::string& filePath);
    [[nodiscard]] bool loadBufferFromData(int soundId, const void* soundData, int format, int size, int freq);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;
    int bufferTotal() const;

    // Loads each request on a thread of its own; progress runs from 0 to 1 and
    // "kCDN_AsynchLoadComplete" follows on the main thread.
    void loadBuffersAsynchronously(const std::vector<CDBufferLoadRequest*>& loadRequests);
    float asynchLoadProgress() const { return asynchLoadProgress_.load(); }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }
    void addAsynchLoadProgress(float delta);
    // Waits for every asynchronous load started so far.
    void waitForAsynchLoads();

    ALCcontext* openALContext() const { return context_; }
    ALCdevice* openALDevice() const { return device_; }
    int lastErrorCode() const { return lastErrorCode_; }
    bool functioning() const { return functioning_; }
    bool getGainWorks() const { return getGainWorks_; }
    int sourceTotal() const { return sourceTotal_; }

    // Per source name: how many sounds playSound has started on it (0 for an unknown name),
    // so a caller can tell whether an id still plays its own sound; and whether it plays now.
    uint32_t sourceStartCount(uint32_t sourceId) const;
    bool isSourcePlaying(uint32_t sourceId) const;

    // Used by CDSoundSource.
    ALuint sourceName(int sourceIndex) const;
    void lockSource(int sourceIndex, bool lock);
    bool attachBuffer(int sourceIndex, int soundId);
    void recordError(int error) { lastErrorCode_ = error; }

private:
    struct BufferInfo
    {
        ALuint bufferId = 0;
        int bufferState = 0; // 0 empty, 1 loaded, 2 failed
        int format = 0;
        int sizeInBytes = 0;
        int frequencyInHz = 0;
    };
    struct SourceInfo
    {
        bool usable = false;
        ALuint sourceId = 0;
        ALuint attachedBufferId = 0;
        uint32_t startCount = 0;
    };
    struct SourceGroup
    {
        int startIndex = 0;
        int currentIndex = 0;
        bool enabled = true;
        bool nonInterruptible = false;
        std::vector<int> statuses; // slot << 1, bit 0 set while locked
    };

    bool openAL();
    void generateBuffers(int first, int last);
    void generateSources();
    void testGetGain();
    int sourceIndexForName(uint32_t sourceId) const;
    // A slot index, or -1 when the group has none to give.
    int getSourceIndexForSourceGroup(int sourceGroupId);
    bool validGroup(int sourceGroupId) const;
    bool bufferIdInRange(int soundId) const;
    bool unloadBufferLocked(int soundId);

    std::vector<BufferInfo> buffers_;
    SourceInfo sources_[kMaxSources];
    std::vector<SourceGroup> sourceGroups_;
    ALCdevice* device_ = nullptr;   // owned
    ALCcontext* context_ = nullptr; // owned
    float preMuteGain_ = 1.0f;
    mutable std::recursive_mutex mutexBufferLoad_;
    bool mute_ = false;
    bool enabled_ = true;
    int lastErrorCode_ = 0;
    bool functioning_ = false;
    std::atomic<float> asynchLoadProgress_{0.0f};
    bool getGainWorks_ = false;
    int sourceTotal_ = 0;
    std::mutex loadersMutex_;
    std::vector<std::thread> loaders_;
};
