/*
 * Wraps one OpenAL source so that a caller can set it up and drive it directly. Property and
 * transport calls go straight to the source by name, while attaching a buffer and looking up its
 * duration go through the retained engine. After its OpenAL calls a method stores the error state
 * in lastError_, so that field describes the latest call, getters included. Muting is done by
 * setting the gain to zero and keeping the real gain in preMuteGain_.
 */
#include "audio/CDSoundSource.h"

#include "audio/CDNotifications.h"
#include "audio/CDSoundEngine.h"

#include <AL/alc.h>

CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine)
    : sourceId_(sourceId), sourceIndex_(sourceIndex), engine_(engine)
{
    e2d::safeRetain(engine_);
    ALfloat gainValue = 1.0f;
    alGetSourcef(sourceId_, AL_GAIN, &gainValue);
    preMuteGain_ = gainValue;
    readError();
}

CDSoundSource::~CDSoundSource()
{
    if (engine_)
    {
        // The slot is unlocked before the release, because the release may drop the last reference
        // and destroy the engine.
        engine_->lockSource(sourceIndex_, false);
        engine_->release();
    }
}

ALenum CDSoundSource::readError()
{
    // alGetError also clears the error flag, so an error is reported once and does not leak into
    // the next check.
    lastError_ = alGetError();
    return lastError_;
}

float CDSoundSource::pitch()
{
    ALfloat value = 1.0f;
    alGetSourcef(sourceId_, AL_PITCH, &value);
    readError();
    return value;
}

void CDSoundSource::setPitch(float pitchValue)
{
    alSourcef(sourceId_, AL_PITCH, pitchValue);
    readError();
}

float CDSoundSource::gain()
{
    if (mute_)
        return preMuteGain_;
    ALfloat value = 1.0f;
    alGetSourcef(sourceId_, AL_GAIN, &value);
    readError();
    return value;
}

void CDSoundSource::setGain(float gainValue)
{
    if (mute_)
    {
        preMuteGain_ = gainValue;
        return;
    }
    alSourcef(sourceId_, AL_GAIN, gainValue);
    readError();
}

float CDSoundSource::pan()
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(sourceId_, AL_POSITION, &x, &y, &z);
    readError();
    return x;
}

void CDSoundSource::setPan(float panValue)
{
    alSource3f(sourceId_, AL_POSITION, panValue, 0.0f, 0.0f);
    readError();
}

bool CDSoundSource::looping()
{
    ALint value = AL_FALSE;
    alGetSourcei(sourceId_, AL_LOOPING, &value);
    readError();
    return value == AL_TRUE;
}

void CDSoundSource::setLooping(bool loopingValue)
{
    alSourcei(sourceId_, AL_LOOPING, loopingValue ? AL_TRUE : AL_FALSE);
    readError();
}

bool CDSoundSource::setSoundId(int soundId)
{
    if (!engine_ || !engine_->attachBuffer(sourceIndex_, soundId))
    {
        lastError_ = engine_ ? engine_->lastErrorCode() : AL_INVALID_OPERATION;
        return false;
    }
    // Set only after a successful attach, so a refused id leaves the previous one, and the
    // duration derived from it, in place.
    soundId_ = soundId;
    return true;
}

bool CDSoundSource::isPlaying()
{
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId_, AL_SOURCE_STATE, &state);
    readError();
    return state == AL_PLAYING;
}

float CDSoundSource::durationInSeconds() const
{
    return engine_ ? engine_->bufferDurationInSeconds(soundId_) : -1.0f;
}

bool CDSoundSource::play()
{
    if (!enabled_)
        return false;
    // Discards any error left by earlier OpenAL calls, so the check below judges alSourcePlay
    // alone.
    alGetError();
    alSourcePlay(sourceId_);
    if (readError() == AL_NO_ERROR)
        return true;
    if (engine_)
        engine_->recordError(lastError_);
    if (!alcGetCurrentContext())
        e2daudio::postNotification(kCDN_BadAlContext);
    return false;
}

bool CDSoundSource::pause()
{
    alGetError();
    alSourcePause(sourceId_);
    return readError() == AL_NO_ERROR;
}

bool CDSoundSource::stop()
{
    alGetError();
    alSourceStop(sourceId_);
    return readError() == AL_NO_ERROR;
}

bool CDSoundSource::rewind()
{
    alGetError();
    alSourceRewind(sourceId_);
    return readError() == AL_NO_ERROR;
}

void CDSoundSource::setMute(bool muteValue)
{
    if (muteValue == mute_)
        return;
    if (muteValue)
    {
        // The gain is read before mute_ is set, since gain() answers with the kept value once
        // muted.
        preMuteGain_ = gain();
        alSourcef(sourceId_, AL_GAIN, 0.0f);
        readError();
        mute_ = true;
    }
    else
    {
        // Cleared first, because setGain only stores the value while mute_ is true and would leave
        // the source silent.
        mute_ = false;
        setGain(preMuteGain_);
    }
}

void CDSoundSource::setEnabled(bool enabledValue)
{
    if (enabledValue == enabled_)
        return;
    enabled_ = enabledValue;
    // Enabling again does not restart the sound; the caller has to call play().
    if (!enabled_)
        stop();
}
