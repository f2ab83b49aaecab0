#pragma once

#include "audio/CDFloatInterpolator.h"
#include "core/Ref.h"

class CDLongAudioSource;
class CDSoundEngine;
class CDSoundSource;

// Moves one float property of an audio object from a start to an end value as the caller
// passes the progress (0…1); no timer of its own. Retains its target. The subclasses below
// differ only in the property they set and how they stop their target; each constructor takes
// its own target type, so a wrong target does not compile.
class CDPropertyModifier : public e2d::Ref
{
public:
    ~CDPropertyModifier() override;
    CDPropertyModifier(const CDPropertyModifier&) = delete;
    CDPropertyModifier& operator=(const CDPropertyModifier&) = delete;

    // Below 1 sets the interpolated value; from 1 on the end value, then stops the target
    // when asked to.
    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float startValue);
    float endValue() const { return endValue_; }
    void setEndValue(float endValue);
    int interpolationType() const { return interpolator_.interpolationType(); }
    void setInterpolationType(int type) { interpolator_.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool stop) { stopTargetWhenComplete_ = stop; }
    e2d::Ref* target() const { return target_; }

protected:
    CDPropertyModifier(e2d::Ref* target, int interpolationType, float startVal, float endVal);

    virtual void setTargetProperty(float) {}
    virtual float getTargetProperty() { return 0.0f; }
    virtual void stopTarget() {}

private:
    CDFloatInterpolator interpolator_;
    float startValue_ = 0.0f;
    float endValue_ = 0.0f;
    e2d::Ref* target_ = nullptr; // retained
    bool stopTargetWhenComplete_ = false;
};

// A modifier whose target is known to be a `Target`.
template <typename Target>
class CDTypedPropertyModifier : public CDPropertyModifier
{
public:
    using AllowableType = Target;

    Target* typedTarget() const { return static_cast<Target*>(target()); }

protected:
    CDTypedPropertyModifier(Target* target, int interpolationType, float startVal, float endVal)
        : CDPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }
};

// Fades a sound source's gain; stopping stops the source.
class CDSoundSourceFader : public CDTypedPropertyModifier<CDSoundSource>
{
public:
    CDSoundSourceFader(CDSoundSource* target, int interpolationType, float startVal, float endVal)
        : CDTypedPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};

// Pans a sound source; stopping stops the source.
class CDSoundSourcePanner : public CDTypedPropertyModifier<CDSoundSource>
{
public:
    CDSoundSourcePanner(CDSoundSource* target, int interpolationType, float startVal, float endVal)
        : CDTypedPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};

// Bends a sound source's pitch; stopping stops the source.
class CDSoundSourcePitchBender : public CDTypedPropertyModifier<CDSoundSource>
{
public:
    CDSoundSourcePitchBender(CDSoundSource* target, int interpolationType, float startVal, float endVal)
        : CDTypedPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};

// Fades the sound engine's master gain; stopping stops every sound.
class CDSoundEngineFader : public CDTypedPropertyModifier<CDSoundEngine>
{
public:
    CDSoundEngineFader(CDSoundEngine* target, int interpolationType, float startVal, float endVal)
        : CDTypedPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};

// Fades a long source's volume; stopping pauses it.
class CDLongAudioSourceFader : public CDTypedPropertyModifier<CDLongAudioSource>
{
public:
    CDLongAudioSourceFader(CDLongAudioSource* target, int interpolationType, float startVal, float endVal)
        : CDTypedPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};
