#pragma once

#include "core/Ref.h"

#include <vector>

class CDBufferLoadRequest;
class CDSoundEngine;

// Loads a list of buffers into the engine, off the main thread, and reports progress there.
// Retains the requests; the engine is not retained: it waits for its loaders before it dies.
class CDAsynchBufferLoader : public e2d::Ref
{
public:
    CDAsynchBufferLoader(const std::vector<CDBufferLoadRequest*>& loadRequests, CDSoundEngine* soundEngine);
    ~CDAsynchBufferLoader() override;
    CDAsynchBufferLoader(const CDAsynchBufferLoader&) = delete;
    CDAsynchBufferLoader& operator=(const CDAsynchBufferLoader&) = delete;

    // Runs on the loader's thread.
    void main();

private:
    std::vector<CDBufferLoadRequest*> loadRequests_; // retained
    CDSoundEngine* soundEngine_ = nullptr;            // not retained
};
