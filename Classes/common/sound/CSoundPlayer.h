#pragma once

#include "core/Ref.h"
#include "library/CTimer.h"

#include <cstdint>
#include <functional>

// Music and sound effects over the simple audio engine, with a master, a music and an effects
// volume and a music fade stepped by the Director's scheduler. Main thread only.
class CSoundPlayer : public e2d::Ref
{
public:
    // Registers the per-frame fade step (priority 1) with the Director's scheduler.
    CSoundPlayer();
    // Removes the fade step again.
    ~CSoundPlayer() override;

    virtual void preloadBgmFile(const char* file);
    virtual void playBgmFile(const char* file);
    // Cancels a fade in progress (its callback never runs) and plays at full fade level.
    virtual void playBgmFileWithLoop(const char* file, bool loop);
    // Stops the music; its data stays loaded.
    virtual void stopBgm();
    virtual void pauseBgm();
    virtual void resumeBgm();
    virtual bool isBgmPlaying();
    virtual void preloadSeFile(const char* file);
    virtual void unloadSeFile(const char* file);
    virtual std::uint32_t playSeFile(const char* file, float gain);
    // The engine's sound id (the source that plays, or a reserved failure value); pan 0.
    virtual std::uint32_t playSeFileWithOptions(const char* file, bool loop, float pitch, float gain);
    virtual void stopSe(std::uint32_t soundId);
    virtual void pauseSe(std::uint32_t soundId);
    virtual void resumeSe(std::uint32_t soundId);
    virtual void stopAllSe();
    virtual void pauseAllSe();
    virtual void resumeAllSe();
    // The volume setters clamp to 0..1 (anything not above 0 is 0) and apply the volumes.
    virtual void setVolume(float volume);
    virtual float getVolume() const { return masterVolume; }
    virtual void setBgmVolume(float volume);
    virtual float getBgmVolume() const { return bgmVolume; }
    virtual void setSeVolume(float volume);
    virtual float getSeVolume() const { return seVolume; }
    // The per-frame fade step; dt in seconds.
    virtual void update(float dt);

    // Fades the music in from silence (out to silence) over seconds, then runs the callback once.
    // 0 seconds or less completes at once. A new fade drops the callback of the one in progress.
    void fadeInBgm(std::function<void()> callback, float seconds);
    void fadeOutBgm(std::function<void()> callback, float seconds);

    float getFadeLevel() const { return fadeLevel; }
    int getFadeState() const { return fadeState; }

    static constexpr int kFadeNone = 0;
    static constexpr int kFadeIn = 1;
    static constexpr int kFadeOut = 2;

protected:
    // Music = music x master x fade level; effects = effects x master.
    void applyVolumes();

    float masterVolume = 1.0f;
    float bgmVolume = 1.0f;
    float seVolume = 1.0f;
    float fadeLevel = 1.0f;
    CTimer fadeTimer;
    int fadeState = kFadeNone;
    std::function<void()> fadeCallback;

private:
    void startFade(std::function<void()> callback, float seconds, int state);
};
