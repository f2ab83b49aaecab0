/*
 * Forwards each game call to the shared SimpleAudioEnginePlatform and hands its answer back
 * unchanged. On the way in, file names become full paths and the two volumes are clamped. No sound
 * state is kept here, so getters report what the platform half holds at that moment. Any forwarded
 * call, even a getter or a stop, creates the platform half if it does not exist yet.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/SimpleAudioEnginePlatform.h"
#include "core/FileUtils.h"

#include <new>
#include <string>

namespace e2daudio
{

namespace
{

SimpleAudioEngine* gAudioEngine = nullptr;

// A null name goes on as an empty one, so callers may pass null.
std::string fullPath(const char* filePath)
{
    return e2d::FileUtils::getInstance()->fullPathForFilename(filePath ? filePath : "");
}

// Fetched anew for each call: SimpleAudioEnginePlatform::end() releases the instance, and a
// pointer kept here would dangle.
SimpleAudioEnginePlatform* platform()
{
    return SimpleAudioEnginePlatform::sharedEngine();
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    // A failed allocation yields null rather than an exception, and the next call tries again.
    if (!gAudioEngine)
        gAudioEngine = new (std::nothrow) SimpleAudioEngine();
    return gAudioEngine;
}

float SimpleAudioEngine::clampVolume(float volume)
{
    if (volume <= 0.0f)
        return 0.0f;
    // Written as a negation because every comparison with NaN is false: NaN slips past the first
    // test and is caught here. So -0.5 gives 0, 0.3 stays 0.3, and 1.7 gives 1.
    if (!(volume < 1.0f))
        return 1.0f;
    return volume;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath)
{
    platform()->preloadBackgroundMusic(fullPath(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    platform()->playBackgroundMusic(fullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    platform()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    platform()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    platform()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    platform()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return platform()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return platform()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return platform()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // The clamp happens only on this side; the platform half passes on whatever it gets.
    platform()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return platform()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    platform()->setEffectsVolume(clampVolume(volume));
}

uint32_t SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain)
{
    // Unlike the volumes, pitch, pan and gain are passed on unclamped.
    return platform()->playEffect(fullPath(filePath), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(uint32_t soundId)
{
    platform()->pauseEffect(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    platform()->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(uint32_t soundId)
{
    platform()->resumeEffect(soundId);
}

void SimpleAudioEngine::resumeAllEffects()
{
    platform()->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(uint32_t soundId)
{
    platform()->stopEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    platform()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    platform()->preloadEffect(fullPath(filePath));
}

void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    platform()->unloadEffect(fullPath(filePath));
}

uint32_t SimpleAudioEngine::getEffectStartCount(uint32_t soundId)
{
    // Read it right after playEffect and compare later: 3 then and 4 now means another effect has
    // taken over the source.
    return platform()->getEffectStartCount(soundId);
}

bool SimpleAudioEngine::isEffectPlaying(uint32_t soundId)
{
    return platform()->isEffectPlaying(soundId);
}

} // namespace e2daudio
