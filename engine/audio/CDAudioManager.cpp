/*
 * Creates and runs the one audio manager, which owns a sound engine and two long audio sources,
 * the left one for background music. gClassLock guards the class-wide pointer, mode and state; the
 * instance is made on demand by sharedManager, or on a CDAsynchInitialiser thread after
 * initAsynchronously, and end() takes it down. The mode picks the session category and decides
 * whether background music may play. Application events stop and restart the sources, and
 * interruptions drop the session and the current context until audioSessionResumed brings them
 * back.
 */
#include "audio/CDAudioManager.h"

#include "audio/CDAsynchInitialiser.h"
#include "audio/CDNotifications.h"
#include "audio/CDSoundEngine.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerCustom.h"
#include "core/Log.h"
#include "core/Scheduler.h"

#include <AL/alc.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

// The class lock and the class-wide values.
std::recursive_mutex gClassLock;
CDAudioManager* gSharedManager = nullptr;
int gConfiguredMode = CD_MODE_MUSIC_IF_NO_OTHER_AUDIO;
bool gConfigured = false;
int gManagerState = kAMStateUninitialised;
// Owns the creating thread until end() joins it.
std::unique_ptr<CDAsynchInitialiser> gInitialiser;

std::function<void(double)>& sleepFunction()
{
    // While it is empty, sleepFor really sleeps.
    static std::function<void(double)> sleep;
    return sleep;
}

void sleepFor(double seconds)
{
    if (sleepFunction())
        sleepFunction()(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// One attempt plus ten retries half a second apart: audioSessionResumed can block its caller for
// about 5 seconds.
constexpr int kActivationRetries = 10;
constexpr double kActivationRetryDelay = 0.5;

} // namespace

CDAudioManager* CDAudioManager::sharedManager()
{
    return sharedManager(true);
}

// The first call creates the manager under the lock; later calls return the same pointer until
// end(). The pointer is not retained for the caller.
CDAudioManager* CDAudioManager::sharedManager(bool onMainThread)
{
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    if (!gSharedManager)
    {
        gSharedManager = new CDAudioManager(gConfigured ? gConfiguredMode : CD_MODE_MUSIC_IF_NO_OTHER_AUDIO);
        CDAudioManager* manager = gSharedManager;
        gManagerState = kAMStateInitialised;
        if (onMainThread)
        {
            manager->observeNotifications();
            e2daudio::postNotification(kCDN_AudioManagerInitialised);
        }
        else
        {
            // The dispatcher belongs to the main thread: listen and tell from there.
            e2d::Director::getInstance()->getScheduler()->performFunctionInMainThread([]() {
                // Runs later, when end() may already have released the manager, hence the lock and
                // the fresh check. Listeners that already exist are not doubled, because
                // observeNotifications returns early.
                std::lock_guard<std::recursive_mutex> mainLock(gClassLock);
                if (gSharedManager)
                    gSharedManager->observeNotifications();
                e2daudio::postNotification(kCDN_AudioManagerInitialised);
            });
        }
    }
    else if (onMainThread)
        gManagerState = kAMStateInitialised;
    return gSharedManager;
}

// Takes effect at the next creation; a manager that already exists keeps its mode.
void CDAudioManager::configure(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    gConfiguredMode = mode;
    gConfigured = true;
}

void CDAudioManager::initAsynchronously(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    // Only the first call starts a thread: the state leaves kAMStateUninitialised here or when
    // sharedManager creates the manager, and returns to it in end().
    if (gManagerState != kAMStateUninitialised)
        return;
    gManagerState = kAMStateInitialising;
    // Locks gClassLock a second time on this thread, which the recursive mutex allows.
    configure(mode);
    // The new thread needs gClassLock in sharedManager, so it waits there until this function
    // returns.
    gInitialiser = std::make_unique<CDAsynchInitialiser>();
}

int CDAudioManager::sharedManagerState()
{
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    return gManagerState;
}

void CDAudioManager::end()
{
    std::unique_ptr<CDAsynchInitialiser> initialiser;
    {
        std::lock_guard<std::recursive_mutex> lock(gClassLock);
        // Moved out under the lock but joined after it is given up: the thread takes gClassLock to
        // create the manager, so joining while holding it would deadlock.
        initialiser = std::move(gInitialiser);
    }
    initialiser.reset();
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    // Comes after the join, so a manager the thread has just made is released too.
    e2d::safeReleaseNull(gSharedManager);
    gManagerState = kAMStateUninitialised;
    gConfigured = false;
    gConfiguredMode = CD_MODE_MUSIC_IF_NO_OTHER_AUDIO;
}

void CDAudioManager::setSleepFunction(std::function<void(double seconds)> sleep)
{
    sleepFunction() = std::move(sleep);
}

CDAudioManager::CDAudioManager(int mode)
{
    e2daudio::AudioSession::sharedInstance()->setDelegate(this);
    mode_ = mode;
    setMode(mode);
    // The engine comes before the sources, which are given its device.
    soundEngine_ = new CDSoundEngine();
    for (int channel = 0; channel < 2; ++channel)
    {
        auto* source = new CDLongAudioSource();
        source->setBackgroundMusic(channel == kASC_Left);
        source->setOutputDevice(soundEngine_->openALDevice());
        audioSourceChannels_.push_back(source);
    }
    backgroundMusic_ = audioSourceChannels_[kASC_Left];
    // Set on the background source alone, so cdAudioSourceDidFinishPlaying speaks for the music
    // and not for the other channel.
    backgroundMusic_->setDelegate(this);
}

CDAudioManager::~CDAudioManager()
{
    stopBackgroundMusic();
    if (dispatcher_)
    {
        // The handlers capture `this`, so they are removed before the members they use go away.
        for (e2d::EventListenerCustom* listener : listeners_)
            dispatcher_->removeEventListener(listener);
        dispatcher_->release();
    }
    listeners_.clear();
    e2daudio::AudioSession* session = e2daudio::AudioSession::sharedInstance();
    // Another object may have become the delegate since; it is left in place.
    if (session->delegate() == this)
        session->setDelegate(nullptr);
    (void)audioSessionSetActive(false);
    // The players' contexts live on the engine's device: they go before it closes.
    for (CDLongAudioSource* source : audioSourceChannels_)
        source->release();
    audioSourceChannels_.clear();
    backgroundMusic_ = nullptr;
    e2d::safeReleaseNull(soundEngine_);
}

void CDAudioManager::observe(const char* name, std::function<void()> handler)
{
    auto* listener = dispatcher_->addCustomEventListener(name, [handler](e2d::EventCustom*) { handler(); });
    if (listener)
        listeners_.push_back(listener);
}

void CDAudioManager::observeNotifications()
{
    // The retained dispatcher doubles as the mark that the listeners are in place, so repeated
    // calls add nothing.
    if (dispatcher_)
        return;
    dispatcher_ = e2d::Director::getInstance()->getEventDispatcher();
    e2d::safeRetain(dispatcher_);
    if (dispatcher_)
        observe(kCDN_BadAlContext, [this]() { badAlContextHandler(); });
}

void CDAudioManager::setMode(int mode)
{
    mode_ = mode;
    switch (mode)
    {
    case CD_MODE_EFFECTS_ONLY:
        audioSessionCategory_ = e2daudio::AudioSession::kCategoryAmbient;
        willPlayBackgroundMusic_ = false;
        break;
    case CD_MODE_SOLO_AMBIENT:
        audioSessionCategory_ = e2daudio::AudioSession::kCategorySoloAmbient;
        willPlayBackgroundMusic_ = true;
        break;
    case CD_MODE_PLAYBACK:
        audioSessionCategory_ = e2daudio::AudioSession::kCategoryPlayback;
        willPlayBackgroundMusic_ = true;
        break;
    case CD_MODE_PLAY_AND_RECORD:
        audioSessionCategory_ = e2daudio::AudioSession::kCategoryPlayAndRecord;
        willPlayBackgroundMusic_ = true;
        break;
    default:
        // A mode not listed above decides by the moment: while another application plays, music
        // gives way; otherwise it plays under the solo category. The question is asked anew at
        // each setMode call, so the answer can change when applicationDidBecomeActive calls it
        // again.
        if (isOtherAudioPlaying())
        {
            audioSessionCategory_ = e2daudio::AudioSession::kCategoryAmbient;
            willPlayBackgroundMusic_ = false;
        }
        else
        {
            audioSessionCategory_ = e2daudio::AudioSession::kCategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
        }
        break;
    }
    if (!audioSessionSetCategory(audioSessionCategory_))
        e2d::log("CDAudioManager: the audio session refused the category %s", audioSessionCategory_.c_str());
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category)
{
    return e2daudio::AudioSession::sharedInstance()->setCategory(category);
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    // A refused change leaves audioSessionActive_ as it was.
    if (!e2daudio::AudioSession::sharedInstance()->setActive(active))
        return false;
    audioSessionActive_ = active;
    return true;
}

bool CDAudioManager::isOtherAudioPlaying() const
{
    return e2daudio::AudioSession::sharedInstance()->isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted() const
{
    return e2daudio::AudioSession::sharedInstance()->currentRoute().empty();
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel) const
{
    // An unknown channel yields null, which audioSourceLoad passes on without loading.
    if (channel < 0 || channel >= static_cast<int>(audioSourceChannels_.size()))
        return nullptr;
    return audioSourceChannels_[static_cast<size_t>(channel)];
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source)
        source->load(filePath);
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    backgroundMusic_->load(filePath);
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    backgroundMusic_->load(filePath);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    // With music barred by the mode or muted, the file is still loaded and its loop count set,
    // only not started.
    if (willPlayBackgroundMusic_ && !mute_)
        backgroundMusic_->play();
}

void CDAudioManager::stopBackgroundMusic()
{
    if (backgroundMusic_)
        backgroundMusic_->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    backgroundMusic_->pause();
}

void CDAudioManager::resumeBackgroundMusic()
{
    if (!willPlayBackgroundMusic_ || mute_)
        return;
    if (backgroundMusic_->paused())
        backgroundMusic_->resume();
}

void CDAudioManager::rewindBackgroundMusic()
{
    backgroundMusic_->rewind();
}

bool CDAudioManager::isBackgroundMusicPlaying() const
{
    return backgroundMusic_->isPlaying();
}

void CDAudioManager::setMute(bool muteValue)
{
    if (muteValue == mute_)
        return;
    mute_ = muteValue;
    soundEngine_->setMute(muteValue);
    for (CDLongAudioSource* source : audioSourceChannels_)
        source->setMute(muteValue);
}

void CDAudioManager::setEnabled(bool enabledValue)
{
    if (enabledValue == enabled_)
        return;
    enabled_ = enabledValue;
    soundEngine_->setEnabled(enabledValue);
    for (CDLongAudioSource* source : audioSourceChannels_)
        source->setEnabled(enabledValue);
}

void CDAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener)
{
    backgroundMusicCompletionListener_ = std::move(listener);
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource*)
{
    if (backgroundMusicCompletionListener_)
        backgroundMusicCompletionListener_();
}

void CDAudioManager::setResignBehavior(int behavior, bool autoHandle)
{
    // Once the three listeners are in place, further calls change only the behaviour.
    if (autoHandle && !isObservingAppEvents_)
    {
        observeNotifications();
        if (dispatcher_)
        {
            observe("UIApplicationWillResignActiveNotification", [this]() { applicationWillResignActive(); });
            observe("UIApplicationDidBecomeActiveNotification", [this]() { applicationDidBecomeActive(); });
            observe("UIApplicationWillTerminateNotification", [this]() { applicationWillTerminate(); });
            isObservingAppEvents_ = true;
        }
    }
    resignBehavior_ = behavior;
}

void CDAudioManager::applicationWillResignActive()
{
    resigned_ = true;
    (void)audioSessionSetCategory(e2daudio::AudioSession::kCategoryAmbient);
    if (resignBehavior_ == kAMRBStopPlay)
    {
        // Notes which sources were playing before the loop below stops them;
        // applicationDidBecomeActive restarts just those.
        for (CDLongAudioSource* source : audioSourceChannels_)
            source->setSystemPaused(source->isPlaying());
    }
    if (resignBehavior_ == kAMRBStopPlay || resignBehavior_ == kAMRBStop)
    {
        for (CDLongAudioSource* source : audioSourceChannels_)
            source->stop();
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    // An activation without a preceding resign does nothing.
    if (!resigned_)
        return;
    resigned_ = false;
    // Puts back the category that applicationWillResignActive replaced with ambient and refreshes
    // willPlayBackgroundMusic_, which the test below reads.
    setMode(mode_);
    if (resignBehavior_ == kAMRBStopPlay && willPlayBackgroundMusic_)
    {
        for (CDLongAudioSource* source : audioSourceChannels_)
        {
            if (source->systemPaused())
            {
                source->play();
                source->setSystemPaused(false);
            }
        }
    }
}

void CDAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

void CDAudioManager::audioSessionInterrupted()
{
    // Repeated begins are ignored; interrupted_ is what lets audioSessionResumed act.
    if (interrupted_)
        return;
    interrupted_ = true;
    (void)audioSessionSetActive(false);
    if (alcGetCurrentContext())
        alcMakeContextCurrent(nullptr);
}

void CDAudioManager::audioSessionResumed()
{
    if (!interrupted_)
        return;
    interrupted_ = false;
    bool active = audioSessionSetActive(true);
    // Each pass waits first and then tries again; the loop ends at the first success.
    for (int retry = 0; !active && retry < kActivationRetries; ++retry)
    {
        sleepFor(kActivationRetryDelay);
        active = audioSessionSetActive(true);
    }
    if (!active)
        e2d::log("CDAudioManager: the audio session could not be activated after an interruption");
    // Restores the engine's context only where none is current, so a context made current
    // meanwhile stays.
    if (!alcGetCurrentContext() && soundEngine_->openALContext())
        alcMakeContextCurrent(soundEngine_->openALContext());
}

void CDAudioManager::badAlContextHandler()
{
    // A bad-context notice during an interruption with no current context is treated as its end. A
    // later real end then finds interrupted_ false and does nothing.
    if (interrupted_ && !alcGetCurrentContext())
        audioSessionResumed();
}
