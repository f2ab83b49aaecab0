#pragma once

#include <cstdint>

namespace e2daudio
{

// The game's one door to music and sound effects. File names are resolved through the file
// utilities ("" when not found) and every call goes on to the platform half. Sound ids are
// OpenAL source names, or CD_PLAY_REFUSED / CD_SOURCE_UNAVAILABLE when nothing started.
class SimpleAudioEngine
{
public:
    // Created on the first call; never destroyed.
    static SimpleAudioEngine* getInstance();

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    virtual void stopBackgroundMusic();
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0…1; a value that is not a number becomes 1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamped as the music volume.
    virtual void setEffectsVolume(float volume);
    virtual uint32_t playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f);
    virtual void pauseEffect(uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);
    virtual ~SimpleAudioEngine() = default;

    // How many effects have started on the id's source: unchanged since an effect started
    // means the id still names that effect. 0 for an id that never started.
    uint32_t getEffectStartCount(uint32_t soundId);
    // Whether the id's source plays now.
    bool isEffectPlaying(uint32_t soundId);

    // The clamp both volume setters apply.
    static float clampVolume(float volume);

protected:
    SimpleAudioEngine() = default;
};

} // namespace e2daudio
