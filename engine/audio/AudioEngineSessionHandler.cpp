/*
 * Detaches the shared OpenAL context when an interruption begins and makes it current again
 * afterwards. The constructor subscribes to both observer lists of AudioSession. An end that
 * arrives while the application is active is handled at once; otherwise gResumePending carries the
 * work over to handleDidBecomeActive. That flag and the context pointer are file-level, so all
 * handler objects share them.
 */
#include "audio/AudioEngineSessionHandler.h"

#include "audio/AudioSession.h"
#include "core/Log.h"

namespace
{

ALCcontext* gSharedContext = nullptr;
bool gResumePending = false;

} // namespace

void AudioEngineSessionHandler::setSharedContext(ALCcontext* context)
{
    gSharedContext = context;
}

ALCcontext* AudioEngineSessionHandler::sharedContext()
{
    return gSharedContext;
}

AudioEngineSessionHandler::AudioEngineSessionHandler()
{
    e2daudio::AudioSession* session = e2daudio::AudioSession::sharedInstance();
    interruptionToken_ = session->addInterruptionObserver([this](e2daudio::AudioSession::InterruptionType type) {
        handleInterruption(type == e2daudio::AudioSession::InterruptionType::Ended);
    });
    activeToken_ = session->addDidBecomeActiveObserver([this]() { handleDidBecomeActive(); });
}

AudioEngineSessionHandler::~AudioEngineSessionHandler()
{
    // The observers capture `this`, so both tokens must be given back before the object goes.
    e2daudio::AudioSession* session = e2daudio::AudioSession::sharedInstance();
    session->removeInterruptionObserver(interruptionToken_);
    session->removeDidBecomeActiveObserver(activeToken_);
}

bool AudioEngineSessionHandler::resumePending() const
{
    return gResumePending;
}

void AudioEngineSessionHandler::handleInterruption(bool ended)
{
    if (!ended)
    {
        alcMakeContextCurrent(nullptr);
        return;
    }
    e2daudio::AudioSession* session = e2daudio::AudioSession::sharedInstance();
    // In the background the session is left alone: handleDidBecomeActive does the activation and
    // the context switch later.
    if (!session->isApplicationActive())
    {
        gResumePending = true;
        return;
    }
    if (!session->setActive(true))
        e2d::log("AudioEngineSessionHandler: the audio session could not be activated");
    alcMakeContextCurrent(gSharedContext);
}

void AudioEngineSessionHandler::handleDidBecomeActive()
{
    if (!gResumePending)
        return;
    // Cleared first, so one interruption is resumed once and later activations return early.
    gResumePending = false;
    e2daudio::AudioSession* session = e2daudio::AudioSession::sharedInstance();
    if (session->setCategory(e2daudio::AudioSession::kCategoryAmbient))
    {
        if (!session->setActive(true))
            e2d::log("AudioEngineSessionHandler: the audio session could not be activated");
        alcMakeContextCurrent(gSharedContext);
    }
    else
        e2d::log("Fail to set audio session.");
}
