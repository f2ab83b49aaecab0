/*
 * Maps each loaded path to one engine buffer id and draws a new number only when no freed id is
 * waiting, so ids stay low and the engine's buffer table need not grow early.
 */
#include "audio/CDBufferManager.h"

#include "audio/CDSoundEngine.h"

CDBufferManager::CDBufferManager(CDSoundEngine* soundEngine) : soundEngine_(soundEngine)
{
    loadedBuffers_.reserve(64);
}

int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    const auto found = loadedBuffers_.find(filePath);
    if (found != loadedBuffers_.end())
        return found->second;
    if (!create || !soundEngine_)
        return -1;
    int soundId = 0;
    if (!freedBuffers_.empty())
    {
        soundId = freedBuffers_.back();
        freedBuffers_.pop_back();
    }
    else
        soundId = nextBufferId_++;
    if (soundEngine_->loadBuffer(soundId, filePath))
    {
        loadedBuffers_[filePath] = soundId;
        return soundId;
    }
    // The failed id goes back on top of the stack, so the next load tries it again; the path is
    // not remembered.
    freedBuffers_.push_back(soundId);
    return -1;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    const auto found = loadedBuffers_.find(filePath);
    if (found == loadedBuffers_.end())
        return;
    const int soundId = found->second;
    soundEngine_->unloadBuffer(soundId);
    loadedBuffers_.erase(found);
    freedBuffers_.push_back(soundId);
}
