#pragma once

#include "audio/CDAudioInterruptProtocol.h"
#include "core/Ref.h"

#include <cstdint>
#include <string>

class CDAudioManager;
class CDBufferManager;
class CDSoundEngine;
class CDSoundSource;

namespace e2daudio
{

// The platform half of the simple audio engine: music goes to the audio manager, effects to
// its sound engine, file loading to a buffer manager on that engine. Keeps the shared
// instance, the manager, the engine and the buffer manager for the life of the instance.
// Paths arrive already resolved. Main thread only.
class SimpleAudioEnginePlatform : public e2d::Ref, public CDAudioInterruptProtocol
{
public:
    static SimpleAudioEnginePlatform* sharedEngine();
    // Releases the shared instance and ends the audio manager.
    static void end();

    ~SimpleAudioEnginePlatform() override;
    SimpleAudioEnginePlatform(const SimpleAudioEnginePlatform&) = delete;
    SimpleAudioEnginePlatform& operator=(const SimpleAudioEnginePlatform&) = delete;

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    // The id of the source that plays it, or CD_PLAY_REFUSED / CD_SOURCE_UNAVAILABLE.
    uint32_t playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    uint32_t playEffect(const std::string& filePath, bool loop);
    void pauseEffect(uint32_t soundId);
    void pauseAllEffects();
    void resumeEffect(uint32_t soundId);
    void resumeAllEffects();
    void stopEffect(uint32_t soundId);
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // How many effects have started on the id's source, and whether it plays now.
    uint32_t getEffectStartCount(uint32_t soundId) const;
    bool isEffectPlaying(uint32_t soundId) const;
    // A source held for the caller in group 0 (autoreleased), or null.
    CDSoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    CDAudioManager* audioManager() const { return manager_; }
    CDSoundEngine* soundEngine() const { return soundEngine_; }
    CDBufferManager* bufferManager() const { return bufferManager_; }

private:
    SimpleAudioEnginePlatform();

    bool mute_ = false;
    bool enabled_ = true;
    CDAudioManager* manager_ = nullptr;       // the shared manager; ended with this
    CDSoundEngine* soundEngine_ = nullptr;    // the manager's
    CDBufferManager* bufferManager_ = nullptr; // retained
};

} // namespace e2daudio
