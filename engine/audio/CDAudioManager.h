#pragma once

#include "audio/AudioSession.h"
#include "audio/CDAudioInterruptProtocol.h"
#include "audio/CDLongAudioSource.h"
#include "core/Ref.h"

#include <functional>
#include <string>
#include <vector>

class CDSoundEngine;

namespace e2d
{
class EventDispatcher;
class EventListenerCustom;
} // namespace e2d

enum CDAudioManagerMode
{
    CD_MODE_EFFECTS_ONLY = 0,
    CD_MODE_SOLO_AMBIENT = 1,
    CD_MODE_MUSIC_IF_NO_OTHER_AUDIO = 2,
    CD_MODE_PLAYBACK = 3,
    CD_MODE_PLAY_AND_RECORD = 4,
};

enum CDAudioManagerState
{
    kAMStateUninitialised = 0,
    kAMStateInitialising = 1,
    kAMStateInitialised = 2,
};

enum CDAudioResignBehavior
{
    kAMRBDoNothing = 0,
    kAMRBStopPlay = 1,
    kAMRBStop = 2,
};

// The single owner of the audio below the simple audio engine: the sound engine for effects,
// two long sources (channel 0 is the background music), the audio-session category of its
// mode, and the recovery after interruptions and a lost OpenAL context. Main thread only,
// except the class methods, which lock the class.
class CDAudioManager : public e2d::Ref,
                       public CDAudioInterruptProtocol,
                       public CDLongAudioSourceDelegate,
                       public e2daudio::AudioSessionDelegate
{
public:
    enum Channel
    {
        kASC_Left = 0,
        kASC_Right = 1,
    };

    // Created on first use in the configured mode (2 unless configured); posts
    // "kCDN_AudioManagerInitialised".
    static CDAudioManager* sharedManager();
    static void configure(int mode);
    // Creates the shared manager on a thread of its own, once.
    static void initAsynchronously(int mode);
    static int sharedManagerState();
    // Destroys the shared manager (waiting for an asynchronous start first).
    static void end();
    // How the manager waits between session activation attempts; tests replace it.
    static void setSleepFunction(std::function<void(double seconds)> sleep);

    ~CDAudioManager() override;
    CDAudioManager(const CDAudioManager&) = delete;
    CDAudioManager& operator=(const CDAudioManager&) = delete;

    CDSoundEngine* soundEngine() const { return soundEngine_; }
    CDLongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }
    int mode() const { return mode_; }
    const std::string& audioSessionCategory() const { return audioSessionCategory_; }
    bool audioSessionActive() const { return audioSessionActive_; }
    bool interrupted() const { return interrupted_; }

    void setMode(int mode);
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;

    CDLongAudioSource* audioSourceForChannel(int channel) const;
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);
    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // Runs when the background music finishes playing.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);
    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

    // With auto-handling, the application's resign, become-active and terminate events (custom
    // events of those names) drive the calls below.
    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void beginInterruption() override { audioSessionInterrupted(); }
    void endInterruption() override { audioSessionResumed(); }
    void audioSessionInterrupted();
    // Reactivates the session, retrying 10 times 0.5 s apart, then restores the engine's
    // context.
    void audioSessionResumed();
    void badAlContextHandler();

private:
    friend class CDAsynchInitialiser;

    explicit CDAudioManager(int mode);
    static CDAudioManager* sharedManager(bool onMainThread);
    // Listeners on the Director's dispatcher; main thread.
    void observeNotifications();
    void observe(const char* name, std::function<void()> handler);

    CDSoundEngine* soundEngine_ = nullptr;       // retained
    CDLongAudioSource* backgroundMusic_ = nullptr; // channel 0
    std::vector<CDLongAudioSource*> audioSourceChannels_; // retained
    std::string audioSessionCategory_;
    int mode_ = CD_MODE_MUSIC_IF_NO_OTHER_AUDIO;
    std::function<void()> backgroundMusicCompletionListener_;
    bool willPlayBackgroundMusic_ = false;
    bool mute_ = false;
    bool resigned_ = false;
    bool interrupted_ = false;
    bool audioSessionActive_ = false;
    bool enabled_ = true;
    bool isObservingAppEvents_ = false;
    int resignBehavior_ = kAMRBDoNothing;
    e2d::EventDispatcher* dispatcher_ = nullptr;            // retained
    std::vector<e2d::EventListenerCustom*> listeners_;      // the dispatcher keeps them
};
