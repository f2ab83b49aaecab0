/*
 * Turns a progress value into a property change: modify() asks the interpolator for a value and
 * hands it to a virtual setter, which each subclass maps to one call on its target type. Start and
 * end are held both here and in the interpolator, and the setters keep the two in step. From
 * progress 1 on the stored end value is used directly, so the last step lands on it exactly.
 */
#include "audio/CDPropertyModifier.h"

#include "audio/CDLongAudioSource.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"

CDPropertyModifier::CDPropertyModifier(e2d::Ref* target, int interpolationType, float startVal, float endVal)
    : interpolator_(interpolationType, startVal, endVal), startValue_(startVal), endValue_(endVal), target_(target)
{
    e2d::safeRetain(target_);
}

CDPropertyModifier::~CDPropertyModifier()
{
    e2d::safeRelease(target_);
}

void CDPropertyModifier::modify(float t)
{
    if (t < 1.0f)
    {
        setTargetProperty(interpolator_.interpolate(t));
        return;
    }
    setTargetProperty(endValue_);
    // Nothing records completion, so each further call with t at 1 or above stops the target
    // again.
    if (stopTargetWhenComplete_)
        stopTarget();
}

void CDPropertyModifier::setStartValue(float startValue)
{
    startValue_ = startValue;
    interpolator_.setStart(startValue);
}

void CDPropertyModifier::setEndValue(float endValue)
{
    endValue_ = endValue;
    interpolator_.setEnd(endValue);
}

void CDSoundSourceFader::setTargetProperty(float value)
{
    typedTarget()->setGain(value);
}

float CDSoundSourceFader::getTargetProperty()
{
    return typedTarget()->gain();
}

void CDSoundSourceFader::stopTarget()
{
    typedTarget()->stop();
}

void CDSoundSourcePanner::setTargetProperty(float value)
{
    typedTarget()->setPan(value);
}

float CDSoundSourcePanner::getTargetProperty()
{
    return typedTarget()->pan();
}

void CDSoundSourcePanner::stopTarget()
{
    typedTarget()->stop();
}

void CDSoundSourcePitchBender::setTargetProperty(float value)
{
    typedTarget()->setPitch(value);
}

float CDSoundSourcePitchBender::getTargetProperty()
{
    return typedTarget()->pitch();
}

void CDSoundSourcePitchBender::stopTarget()
{
    typedTarget()->stop();
}

void CDSoundEngineFader::setTargetProperty(float value)
{
    typedTarget()->setMasterGain(value);
}

float CDSoundEngineFader::getTargetProperty()
{
    return typedTarget()->masterGain();
}

void CDSoundEngineFader::stopTarget()
{
    typedTarget()->stopAllSounds();
}

void CDLongAudioSourceFader::setTargetProperty(float value)
{
    typedTarget()->setVolume(value);
}

float CDLongAudioSourceFader::getTargetProperty()
{
    return typedTarget()->volume();
}

void CDLongAudioSourceFader::stopTarget()
{
    // Pausing leaves the source's stopped flag alone, so its resume() can still continue the
    // music.
    typedTarget()->pause();
}
