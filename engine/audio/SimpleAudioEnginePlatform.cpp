/*
 * Splits audio work between the shared CDAudioManager, which handles music, and that manager's
 * sound engine, which handles effects. An effect's path first becomes a buffer id through the
 * buffer manager, and the sound engine then plays that id on a source. Later calls use the
 * source's id, not the buffer's. The shared instance is made on demand, and end() tears it down
 * before the manager; a later sharedEngine() call builds a new one.
 */
#include "audio/SimpleAudioEnginePlatform.h"

#include "audio/CDAudioManager.h"
#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"

#include <mutex>

namespace e2daudio
{

namespace
{

// Guards only the pointer below, not calls made on the instance.
std::mutex gSharedLock;
SimpleAudioEnginePlatform* gSharedEngine = nullptr;

} // namespace

SimpleAudioEnginePlatform* SimpleAudioEnginePlatform::sharedEngine()
{
    // The constructor runs with this lock held, so nothing it calls may come back to
    // sharedEngine() or end(): std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(gSharedLock);
    if (!gSharedEngine)
        gSharedEngine = new SimpleAudioEnginePlatform();
    return gSharedEngine;
}

void SimpleAudioEnginePlatform::end()
{
    SimpleAudioEnginePlatform* engine = nullptr;
    {
        // The pointer is detached under the lock but released outside it, so the destructor never
        // runs with the lock held.
        std::lock_guard<std::mutex> lock(gSharedLock);
        engine = gSharedEngine;
        gSharedEngine = nullptr;
    }
    if (engine)
        engine->manager_ = nullptr;
    // The buffer manager goes with the instance, before the engine it names closes.
    e2d::safeRelease(engine);
    // Runs even when there was no shared instance to release.
    CDAudioManager::end();
}

SimpleAudioEnginePlatform::SimpleAudioEnginePlatform()
{
    // Order matters: the engine comes from the manager, and the buffer manager is built on the
    // engine.
    manager_ = CDAudioManager::sharedManager();
    soundEngine_ = manager_->soundEngine();
    bufferManager_ = new CDBufferManager(soundEngine_);
    mute_ = false;
    enabled_ = true;
}

SimpleAudioEnginePlatform::~SimpleAudioEnginePlatform()
{
    e2d::safeReleaseNull(bufferManager_);
}

void SimpleAudioEnginePlatform::preloadBackgroundMusic(const std::string& filePath)
{
    manager_->preloadBackgroundMusic(filePath);
}

void SimpleAudioEnginePlatform::playBackgroundMusic(const std::string& filePath, bool loop)
{
    manager_->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEnginePlatform::stopBackgroundMusic()
{
    manager_->stopBackgroundMusic();
}

void SimpleAudioEnginePlatform::pauseBackgroundMusic()
{
    manager_->pauseBackgroundMusic();
}

void SimpleAudioEnginePlatform::resumeBackgroundMusic()
{
    manager_->resumeBackgroundMusic();
}

void SimpleAudioEnginePlatform::rewindBackgroundMusic()
{
    manager_->rewindBackgroundMusic();
}

bool SimpleAudioEnginePlatform::willPlayBackgroundMusic() const
{
    return manager_->willPlayBackgroundMusic();
}

bool SimpleAudioEnginePlatform::isBackgroundMusicPlaying() const
{
    return manager_->isBackgroundMusicPlaying();
}

float SimpleAudioEnginePlatform::backgroundMusicVolume() const
{
    return manager_->backgroundMusic()->volume();
}

void SimpleAudioEnginePlatform::setBackgroundMusicVolume(float volume)
{
    manager_->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEnginePlatform::effectsVolume() const
{
    // One gain for the whole sound engine, separate from the gain each playEffect call gives its
    // own sound.
    return soundEngine_->masterGain();
}

void SimpleAudioEnginePlatform::setEffectsVolume(float volume)
{
    soundEngine_->setMasterGain(volume);
}

uint32_t SimpleAudioEnginePlatform::playEffect(const std::string& filePath, bool loop, float pitch, float pan,
                                               float gain)
{
    // This id names a loaded buffer, whereas the soundId taken by pauseEffect, stopEffect and the
    // like names a source. The two must not be mixed.
    const int soundId = bufferManager_->bufferForFile(filePath, true);
    // -1 means no buffer for the file, so nothing is started. Past this point the result of
    // playSound, which may itself be a refusal, is returned as it is.
    if (soundId == -1)
        return CD_PLAY_REFUSED;
    return soundEngine_->playSound(soundId, 0, pitch, pan, gain, loop);
}

uint32_t SimpleAudioEnginePlatform::playEffect(const std::string& filePath, bool loop)
{
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

void SimpleAudioEnginePlatform::pauseEffect(uint32_t soundId)
{
    soundEngine_->pauseSound(soundId);
}

void SimpleAudioEnginePlatform::pauseAllEffects()
{
    soundEngine_->pauseAllSounds();
}

void SimpleAudioEnginePlatform::resumeEffect(uint32_t soundId)
{
    soundEngine_->resumeSound(soundId);
}

void SimpleAudioEnginePlatform::resumeAllEffects()
{
    soundEngine_->resumeAllSounds();
}

void SimpleAudioEnginePlatform::stopEffect(uint32_t soundId)
{
    soundEngine_->stopSound(soundId);
}

void SimpleAudioEnginePlatform::stopAllEffects()
{
    soundEngine_->stopAllSounds();
}

// The result is dropped, so a failed load is not reported here; playEffect makes the same request
// again and answers CD_PLAY_REFUSED if that fails too.
void SimpleAudioEnginePlatform::preloadEffect(const std::string& filePath)
{
    (void)bufferManager_->bufferForFile(filePath, true);
}

void SimpleAudioEnginePlatform::unloadEffect(const std::string& filePath)
{
    bufferManager_->releaseBufferForFile(filePath);
}

uint32_t SimpleAudioEnginePlatform::getEffectStartCount(uint32_t soundId) const
{
    return soundEngine_->sourceStartCount(soundId);
}

bool SimpleAudioEnginePlatform::isEffectPlaying(uint32_t soundId) const
{
    return soundEngine_->isSourcePlaying(soundId);
}

CDSoundSource* SimpleAudioEnginePlatform::soundSourceForFile(const std::string& filePath)
{
    const int soundId = bufferManager_->bufferForFile(filePath, true);
    if (soundId == -1)
        return nullptr;
    // The source is autoreleased, so a caller that keeps it beyond the next clear of the pool must
    // retain it.
    return soundEngine_->soundSourceForSound(soundId, 0);
}

void SimpleAudioEnginePlatform::setMute(bool muteValue)
{
    // Compares with the flag kept here, not with the manager's state. Mute changes should
    // therefore go through this method: after one made directly on the manager, a call repeating
    // the old flag would stop here.
    if (muteValue == mute_)
        return;
    mute_ = muteValue;
    manager_->setMute(muteValue);
}

void SimpleAudioEnginePlatform::setEnabled(bool enabledValue)
{
    // Filters repeats as setMute does, so the manager hears only actual changes of this flag.
    if (enabledValue == enabled_)
        return;
    enabled_ = enabledValue;
    manager_->setEnabled(enabledValue);
}

} // namespace e2daudio
