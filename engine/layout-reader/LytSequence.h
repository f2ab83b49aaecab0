#pragma once

#include "core/Ref.h"
#include "core/Value.h"
#include "core/Vector.h"

#include <string>

// The timeline records a layout file holds: sequences, animated properties and keyframes.
namespace layoutreader {

// One keyframe: a time, an easing, and a value or (for sprite frames) an object.
class LytKeyframe : public e2d::Ref
{
public:
    static LytKeyframe* create();
    ~LytKeyframe() override;

    const e2d::Value& getValue() const { return value_; }
    void setValue(const e2d::Value& value) { value_ = value; }
    e2d::Ref* getObject() const { return object_; }
    // Retains the new object before releasing the old one.
    void setObject(e2d::Ref* object);
    float getTime() const { return time_; }
    void setTime(float time) { time_ = time; }
    int getEasingType() const { return easingType_; }
    void setEasingType(int easingType) { easingType_ = easingType; }
    float getEasingOpt() const { return easingOpt_; }
    void setEasingOpt(float easingOpt) { easingOpt_ = easingOpt; }

private:
    LytKeyframe() = default;

    e2d::Value value_;
    e2d::Ref* object_ = nullptr; // retained
    float time_ = 0.0f;
    int easingType_ = 0;
    float easingOpt_ = 0.0f;
};

// One animated property of a node in one sequence, or a sequence's callback or sound channel.
class LytSequenceProperty : public e2d::Ref
{
public:
    static LytSequenceProperty* create();
    virtual bool init() { return true; }

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getType() const { return type_; }
    void setType(int type) { type_ = type; }
    e2d::Vector<LytKeyframe*>& getKeyframes() { return keyframes_; }

private:
    LytSequenceProperty() = default;

    std::string name_;
    int type_ = 0;
    e2d::Vector<LytKeyframe*> keyframes_; // retained, in file order
};

// A named timeline; retains its callback and sound channels.
class LytSequence : public e2d::Ref
{
public:
    static LytSequence* create();
    ~LytSequence() override;

    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getSequenceId() const { return sequenceId_; }
    void setSequenceId(int id) { sequenceId_ = id; }
    int getChainedSequenceId() const { return chainedSequenceId_; }
    void setChainedSequenceId(int id) { chainedSequenceId_ = id; }
    LytSequenceProperty* getCallbackChannel() const { return callbackChannel_; }
    void setCallbackChannel(LytSequenceProperty* channel);
    LytSequenceProperty* getSoundChannel() const { return soundChannel_; }
    void setSoundChannel(LytSequenceProperty* channel);

private:
    LytSequence() = default;

    float duration_ = 0.0f;
    std::string name_;
    int sequenceId_ = 0;
    int chainedSequenceId_ = 0;
    LytSequenceProperty* callbackChannel_ = nullptr; // retained
    LytSequenceProperty* soundChannel_ = nullptr;    // retained
};

} // namespace layoutreader
