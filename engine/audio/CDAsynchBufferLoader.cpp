/*
 * Walks the requests in order on the loader's thread, loads them into the sound engine while the
 * progress moves from 0 to 1, then posts the completion notification through the main thread.
 */
#include "audio/CDAsynchBufferLoader.h"

#include "audio/CDBufferLoadRequest.h"
#include "audio/CDNotifications.h"
#include "audio/CDSoundEngine.h"

CDAsynchBufferLoader::CDAsynchBufferLoader(const std::vector<CDBufferLoadRequest*>& loadRequests,
                                           CDSoundEngine* soundEngine)
    : loadRequests_(loadRequests), soundEngine_(soundEngine)
{
    for (CDBufferLoadRequest* request : loadRequests_)
        e2d::safeRetain(request);
}

CDAsynchBufferLoader::~CDAsynchBufferLoader()
{
    for (CDBufferLoadRequest* request : loadRequests_)
        e2d::safeRelease(request);
}

void CDAsynchBufferLoader::main()
{
    soundEngine_->setAsynchLoadProgress(0.0f);
    if (!loadRequests_.empty())
    {
        // Equal shares by count, not by file size: four requests add 0.25 each. A null entry or a
        // failed load still adds its share.
        const float increment = 1.0f / static_cast<float>(loadRequests_.size());
        for (CDBufferLoadRequest* request : loadRequests_)
        {
            if (request)
                (void)soundEngine_->loadBuffer(request->soundId(), request->filePath());
            soundEngine_->addAsynchLoadProgress(increment);
        }
    }
    // Covers an empty list and the rounding of the summed shares.
    soundEngine_->setAsynchLoadProgress(1.0f);
    e2daudio::postNotificationOnMainThread(kCDN_AsynchLoadComplete);
}
