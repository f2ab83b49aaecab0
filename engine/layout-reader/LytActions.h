#pragma once

#include "core/Ref.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstant.h"
#include "scene/ActionInterval.h"

#include <string>

namespace e2d {
class Node;
class SpriteFrame;
} // namespace e2d

// The small actions the layout timelines build beside the standard ones. Kept in one file:
// each is a few lines and none is used outside the timeline player.
namespace layoutreader {

// Turns plainly from the start angle to the destination, never the shorter way round.
// Which of the node's angles it drives is chosen by the axis.
class LytRotateBase : public e2d::ActionInterval
{
public:
    enum class Axis
    {
        Z,
        X,
        Y
    };

    LytRotateBase* reverse() const override { return nullptr; }
    void startWithTarget(e2d::Node* target) override;
    void update(float time) override;

protected:
    LytRotateBase(Axis axis) : axis_(axis) {}
    bool initWithDuration(float duration, float angle);

    Axis axis_;
    float startAngle_ = 0.0f;
    float destinationAngle_ = 0.0f;
    float difference_ = 0.0f;
};

class LytRotateTo : public LytRotateBase
{
public:
    static LytRotateTo* create(float duration, float angle);
    LytRotateTo* clone() const override;

private:
    LytRotateTo() : LytRotateBase(Axis::Z) {}
};

class LytRotateXTo : public LytRotateBase
{
public:
    static LytRotateXTo* create(float duration, float angle);
    LytRotateXTo* clone() const override;

private:
    LytRotateXTo() : LytRotateBase(Axis::X) {}
};

class LytRotateYTo : public LytRotateBase
{
public:
    static LytRotateYTo* create(float duration, float angle);
    LytRotateYTo* clone() const override;

private:
    LytRotateYTo() : LytRotateBase(Axis::Y) {}
};

// Shows a sprite frame on the target sprite. Retains the frame. A target that is no sprite, or
// a missing frame, logs and changes nothing.
class LytSetSpriteFrame : public e2d::ActionInstant
{
public:
    static LytSetSpriteFrame* create(e2d::SpriteFrame* spriteFrame);
    ~LytSetSpriteFrame() override;

    LytSetSpriteFrame* clone() const override;
    LytSetSpriteFrame* reverse() const override { return clone(); }
    void update(float time) override;

private:
    LytSetSpriteFrame() = default;

    e2d::SpriteFrame* spriteFrame_ = nullptr; // retained
};

// Plays a sound once. The stored pitch, pan and gain are kept and cloned but the sound always
// plays at pitch 1, pan 0, gain 1.
class LytSoundEffect : public e2d::ActionInstant
{
public:
    static LytSoundEffect* create(const std::string& soundFile, float pitch, float pan, float gain);

    LytSoundEffect* clone() const override;
    LytSoundEffect* reverse() const override { return clone(); }
    void update(float time) override;

    const std::string& getSoundFile() const { return soundFile_; }
    float getPitch() const { return pitch_; }
    float getPan() const { return pan_; }
    float getGain() const { return gain_; }

private:
    LytSoundEffect() = default;

    std::string soundFile_;
    float pitch_ = 1.0f;
    float pan_ = 0.0f;
    float gain_ = 1.0f;
};

// Jumps its inner action to the end on the first update and holds it there.
class LytEaseInstant : public e2d::ActionEase
{
public:
    // Null when the ease cannot take the action (null).
    static LytEaseInstant* create(e2d::ActionInterval* action);

    // Copies the inner action, so two clones never drive one action.
    LytEaseInstant* clone() const override;
    LytEaseInstant* reverse() const override;
    void update(float time) override;

private:
    LytEaseInstant() = default;
};

} // namespace layoutreader
