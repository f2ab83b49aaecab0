#pragma once

#include "core/Ref.h"

#include <AL/alc.h>

// Keeps one OpenAL context usable across audio-session interruptions: it detaches the context
// when one begins and makes it current again when it ends, waiting for the application to
// become active when it ended in the background. The context comes from a shared slot its
// owner fills. Nothing in the engine makes one; main thread only.
class AudioEngineSessionHandler : public e2d::Ref
{
public:
    // The context to restore; not owned.
    static void setSharedContext(ALCcontext* context);
    static ALCcontext* sharedContext();

    AudioEngineSessionHandler();
    ~AudioEngineSessionHandler() override;
    AudioEngineSessionHandler(const AudioEngineSessionHandler&) = delete;
    AudioEngineSessionHandler& operator=(const AudioEngineSessionHandler&) = delete;

    // An interruption began (`ended` false) or ended.
    void handleInterruption(bool ended);
    void handleDidBecomeActive();
    bool resumePending() const;

private:
    int interruptionToken_ = 0;
    int activeToken_ = 0;
};
