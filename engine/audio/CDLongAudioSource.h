#pragma once

#include "audio/CDAudioInterruptProtocol.h"
#include "audio/MusicPlayer.h"
#include "core/Ref.h"

#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>

class CDLongAudioSource;

// Hears a long source's end and file changes; both optional.
class CDLongAudioSourceDelegate
{
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource*) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource*) {}
};

// One long file (music) played through a music player, with its own volume, mute and
// transport flags. Owns its player; none before the first load or when a load failed.
class CDLongAudioSource : public e2d::Ref, public CDAudioInterruptProtocol, public e2daudio::MusicPlayerDelegate
{
public:
    CDLongAudioSource();
    ~CDLongAudioSource() override;
    CDLongAudioSource(const CDLongAudioSource&) = delete;
    CDLongAudioSource& operator=(const CDLongAudioSource&) = delete;

    // The device the players are made on (the sound engine's); not owned.
    void setOutputDevice(ALCdevice* device) { device_ = device; }

    // Loading the file already loaded restarts it from the start.
    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    int64_t numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int64_t loops);
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    // Disabling leaves the source paused at its start.
    void setEnabled(bool enabledValue) override;

    // Not retained.
    void setDelegate(CDLongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    CDLongAudioSourceDelegate* delegate() const { return delegate_; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool backgroundMusic) { backgroundMusic_ = backgroundMusic; }
    bool paused() const { return paused_; }
    bool stopped() const { return stopped_; }
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool systemPaused) { systemPaused_ = systemPaused; }
    int state() const { return state_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }
    e2daudio::MusicPlayer* audioSourcePlayer() const { return player_.get(); }

    void audioPlayerDidFinishPlaying(e2daudio::MusicPlayer* player, bool successfully) override;
    // The music player's interruption ends: play again, unless this is the background music
    // and the audio manager will not play it.
    void audioPlayerEndInterruption();

private:
    std::unique_ptr<e2daudio::MusicPlayer> player_;
    std::string audioSourceFilePath_;
    int64_t numberOfLoops_ = 0;
    float volume_ = 1.0f;
    CDLongAudioSourceDelegate* delegate_ = nullptr;
    ALCdevice* device_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_ = false;
    bool paused_ = false;
    bool stopped_ = false;
    bool systemPaused_ = false;
    int state_ = 0;
};
