/*
 * Wraps the audio engine: most methods pass straight through, while volumes and the music fade are
 * worked out here. The volume setters and the fade change stored factors, which applyVolumes
 * multiplies and hands to the engine. A fade is begun by startFade and stepped by update, which
 * the scheduler calls from construction to destruction. Start the music before fading it, because
 * playBgmFileWithLoop ends a fade in progress.
 */
#include "common/sound/CSoundPlayer.h"

#include "audio/SimpleAudioEngine.h"
#include "common/CommonDefines.h"
#include "core/Director.h"
#include "core/Scheduler.h"

#include <utility>

namespace {
e2daudio::SimpleAudioEngine* engine()
{
    return e2daudio::SimpleAudioEngine::getInstance();
}

float clampUnit(float volume)
{
    if (volume > 1.0f)
    {
        return 1.0f;
    }
    // NaN lands here too.
    if (!(volume > 0.0f))
    {
        return 0.0f;
    }
    return volume;
}
} // namespace

CSoundPlayer::CSoundPlayer()
{
    // The lambda calls the virtual update; passing this as the target lets the destructor
    // unschedule it.
    e2d::Director::getInstance()->getScheduler()->schedulePerFrame([this](float dt) { update(dt); }, this, 1, false);
}

CSoundPlayer::~CSoundPlayer()
{
    // The scheduled lambda holds a bare this, so it must be gone before the object is.
    e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void CSoundPlayer::preloadBgmFile(const char* file)
{
    engine()->preloadBackgroundMusic(file);
}

void CSoundPlayer::playBgmFile(const char* file)
{
    playBgmFileWithLoop(file, true);
}

void CSoundPlayer::playBgmFileWithLoop(const char* file, bool loop)
{
    // A finished fade-out leaves the level at 0; without this reset the new music would be silent.
    fadeLevel = 1.0f;
    applyVolumes();
    fadeState = kFadeNone;
    engine()->playBackgroundMusic(file, loop);
}

void CSoundPlayer::stopBgm()
{
    engine()->stopBackgroundMusic();
}

void CSoundPlayer::pauseBgm()
{
    engine()->pauseBackgroundMusic();
}

void CSoundPlayer::resumeBgm()
{
    engine()->resumeBackgroundMusic();
}

bool CSoundPlayer::isBgmPlaying()
{
    return engine()->isBackgroundMusicPlaying();
}

void CSoundPlayer::preloadSeFile(const char* file)
{
    engine()->preloadEffect(file);
}

void CSoundPlayer::unloadSeFile(const char* file)
{
    engine()->unloadEffect(file);
}

std::uint32_t CSoundPlayer::playSeFile(const char* file, float gain)
{
    return playSeFileWithOptions(file, false, 1.0f, gain);
}

std::uint32_t CSoundPlayer::playSeFileWithOptions(const char* file, bool loop, float pitch, float gain)
{
    return engine()->playEffect(file, loop, pitch, 0.0f, gain);
}

void CSoundPlayer::stopSe(std::uint32_t soundId)
{
    engine()->stopEffect(soundId);
}

void CSoundPlayer::pauseSe(std::uint32_t soundId)
{
    engine()->pauseEffect(soundId);
}

void CSoundPlayer::resumeSe(std::uint32_t soundId)
{
    engine()->resumeEffect(soundId);
}

void CSoundPlayer::stopAllSe()
{
    engine()->stopAllEffects();
}

void CSoundPlayer::pauseAllSe()
{
    engine()->pauseAllEffects();
}

void CSoundPlayer::resumeAllSe()
{
    engine()->resumeAllEffects();
}

void CSoundPlayer::setVolume(float volume)
{
    masterVolume = clampUnit(volume);
    applyVolumes();
}

void CSoundPlayer::setBgmVolume(float volume)
{
    bgmVolume = clampUnit(volume);
    applyVolumes();
}

void CSoundPlayer::setSeVolume(float volume)
{
    seVolume = clampUnit(volume);
    applyVolumes();
}

void CSoundPlayer::applyVolumes()
{
    // With music 0.5, master 0.8 and fade level 0.5 the engine gets 0.2; effects ignore the fade.
    engine()->setBackgroundMusicVolume(bgmVolume * masterVolume * fadeLevel);
    engine()->setEffectsVolume(seVolume * masterVolume);
}

void CSoundPlayer::fadeInBgm(std::function<void()> callback, float seconds)
{
    startFade(std::move(callback), seconds, kFadeIn);
}

void CSoundPlayer::fadeOutBgm(std::function<void()> callback, float seconds)
{
    startFade(std::move(callback), seconds, kFadeOut);
}

void CSoundPlayer::startFade(std::function<void()> callback, float seconds, int state)
{
    fadeTimer.elapsed = 0.0f;
    fadeTimer.duration = 0.0f;
    fadeTimer.count = 0;
    if (seconds > 0.0f)
    {
        // A fade starts from its end of the range, not from the present level: a fade-in begun
        // halfway through a fade-out first drops from 0.5 to 0.
        fadeLevel = state == kFadeIn ? 0.0f : 1.0f;
        fadeTimer.duration = seconds;
        applyVolumes();
        fadeState = state;
        fadeCallback = std::move(callback);
        return;
    }
    fadeLevel = state == kFadeIn ? 1.0f : 0.0f;
    applyVolumes();
    fadeState = kFadeNone;
    // A fade that was running is over without its callback.
    fadeCallback = nullptr;
    // Runs last, when level and state are settled, so the callback may start a fade of its own.
    if (callback)
    {
        callback();
    }
}

void CSoundPlayer::update(float dt)
{
    if (fadeState == kFadeNone)
    {
        return;
    }
    fadeTimer.update(dt);
    // The duration is above 0 here, since startFade sets a fade state only for positive seconds.
    // With 0.5 of 2 seconds elapsed the ratio is 0.25, and a fade-out stands at 0.75.
    const float ratio = fadeTimer.elapsed / fadeTimer.duration;
    if (ratio < 1.0f)
    {
        fadeLevel = fadeState == kFadeIn ? ratio : 1.0f - ratio;
        applyVolumes();
        return;
    }
    // A frame can overshoot the duration, so the end level is set exactly rather than taken from
    // the ratio.
    fadeLevel = fadeState == kFadeIn ? 1.0f : 0.0f;
    fadeState = kFadeNone;
    applyVolumes();
    // Cleared before it runs, so a callback that starts another fade keeps that fade's callback.
    std::function<void()> callback = std::move(fadeCallback);
    fadeCallback = nullptr;
    if (callback)
    {
        callback();
    }
}
