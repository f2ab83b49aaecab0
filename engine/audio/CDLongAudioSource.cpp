/*
 * Drives one music player through its transport calls and keeps its own flags beside the player's
 * state, because resume() depends on them. Volume, loop count and mute are stored here and applied
 * to each new player, so they survive a change of file. While there is no player, the calls change
 * only these fields. The player's end is passed on to the delegate.
 */
#include "audio/CDLongAudioSource.h"

#include "audio/CDAudioManager.h"
#include "audio/CDUtilities.h"

CDLongAudioSource::CDLongAudioSource() = default;

CDLongAudioSource::~CDLongAudioSource() = default;

void CDLongAudioSource::load(const std::string& filePath)
{
    // The same file is not opened again; since rewind() also calls play(), the existing player is
    // started as well.
    if (state_ == 1 && player_ && filePath == audioSourceFilePath_)
    {
        pause();
        rewind();
    }
    else
    {
        player_.reset();
        audioSourceFilePath_ = filePath;
        player_ = e2daudio::MusicPlayer::create(CDUtilities::fullPathFromRelativePath(filePath), device_);
        if (player_)
        {
            player_->prepareToPlay();
            player_->setDelegate(this);
            if (delegate_)
                delegate_->cdAudioSourceFileDidChange(this);
        }
    }
    if (player_)
    {
        // A muted source stays silent with its new file.
        player_->setVolume(mute_ ? 0.0f : volume_);
        player_->setNumberOfLoops(numberOfLoops_);
    }
    // Set even when no player could be made, so code that needs one must test player_ too.
    state_ = 1;
}

void CDLongAudioSource::play()
{
    if (!enabled_)
        return;
    systemPaused_ = false;
    paused_ = false;
    stopped_ = false;
    if (player_)
        player_->play();
}

void CDLongAudioSource::stop()
{
    paused_ = false;
    stopped_ = true;
    if (player_)
        player_->stop();
}

void CDLongAudioSource::pause()
{
    paused_ = true;
    if (player_)
        player_->pause();
}

void CDLongAudioSource::rewind()
{
    paused_ = false;
    if (player_)
    {
        player_->setCurrentTime(0.0);
        player_->play();
    }
    stopped_ = false;
}

void CDLongAudioSource::resume()
{
    // stop() sets this flag and play() or rewind() clears it, so a stopped source is not restarted
    // from here.
    if (stopped_)
        return;
    paused_ = false;
    if (player_)
        player_->play();
}

bool CDLongAudioSource::isPlaying() const
{
    return state_ != 0 && player_ && player_->isPlaying();
}

void CDLongAudioSource::setVolume(float volume)
{
    volume_ = volume;
    // While muted only the stored value changes; setMute(false) hands it to the player.
    if (state_ == 1 && player_ && !mute_)
        player_->setVolume(volume);
}

void CDLongAudioSource::setNumberOfLoops(int64_t loops)
{
    if (player_)
        player_->setNumberOfLoops(loops);
    numberOfLoops_ = loops;
}

void CDLongAudioSource::setMute(bool muteValue)
{
    if (muteValue == mute_)
        return;
    if (player_)
        player_->setVolume(muteValue ? 0.0f : volume_);
    mute_ = muteValue;
}

void CDLongAudioSource::setEnabled(bool enabledValue)
{
    if (enabledValue == enabled_)
        return;
    enabled_ = enabledValue;
    if (!enabled_)
    {
        pause();
        if (player_)
            player_->setCurrentTime(0.0);
    }
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(e2daudio::MusicPlayer*, bool)
{
    if (delegate_)
        delegate_->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerEndInterruption()
{
    if (backgroundMusic_ && !CDAudioManager::sharedManager()->willPlayBackgroundMusic())
        return;
    if (player_)
        player_->play();
}
