/*
 * Builds the timeline's small actions on the engine's interval and instant actions: rotations that
 * drive one angle of a node, a sprite frame swap, a sound, and an ease that skips to the end. Each
 * create allocates without throwing, sets the object up and hands it to finish, which decides
 * whether the caller gets an autoreleased action or null. Clones go back through create with the
 * stored parameters, so no running state such as a start angle is carried over.
 */
#include "layout-reader/LytActions.h"

#include "audio/SimpleAudioEngine.h"
#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include <new>

namespace layoutreader {

namespace {

// Common end of every create. The result is autoreleased, so a caller that keeps it must retain
// it; a failed one is deleted here, and deleting null does nothing.
template <class T> T* finish(T* action, bool initialized)
{
    if (action && initialized)
    {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

} // namespace

bool LytRotateBase::initWithDuration(float duration, float angle)
{
    destinationAngle_ = angle;
    return ActionInterval::initWithDuration(duration);
}

// The start angle is read when the action starts, not when it is built, so the turn begins
// wherever the node stands by then.
void LytRotateBase::startWithTarget(e2d::Node* target)
{
    ActionInterval::startWithTarget(target);
    switch (axis_)
    {
    case Axis::Z:
        startAngle_ = target->getRotation();
        break;
    case Axis::X:
        startAngle_ = target->getRotationSkewX();
        break;
    case Axis::Y:
        startAngle_ = target->getRotationSkewY();
        break;
    }
    // From 350 to 10 the difference is -340, so at time 0.5 the node is at 350 - 170 = 180.
    difference_ = destinationAngle_ - startAngle_;
}

void LytRotateBase::update(float time)
{
    if (!target_)
        return;
    const float angle = startAngle_ + difference_ * time;
    switch (axis_)
    {
    case Axis::Z:
        target_->setRotation(angle);
        break;
    case Axis::X:
        target_->setRotationSkewX(angle);
        break;
    case Axis::Y:
        target_->setRotationSkewY(angle);
        break;
    }
}

LytRotateTo* LytRotateTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) LytRotateTo();
    return finish(action, action && action->initWithDuration(duration, angle));
}

LytRotateTo* LytRotateTo::clone() const
{
    return create(duration_, destinationAngle_);
}

LytRotateXTo* LytRotateXTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) LytRotateXTo();
    return finish(action, action && action->initWithDuration(duration, angle));
}

LytRotateXTo* LytRotateXTo::clone() const
{
    return create(duration_, destinationAngle_);
}

LytRotateYTo* LytRotateYTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) LytRotateYTo();
    return finish(action, action && action->initWithDuration(duration, angle));
}

LytRotateYTo* LytRotateYTo::clone() const
{
    return create(duration_, destinationAngle_);
}

LytSetSpriteFrame* LytSetSpriteFrame::create(e2d::SpriteFrame* spriteFrame)
{
    auto* action = new (std::nothrow) LytSetSpriteFrame();
    if (action)
    {
        action->spriteFrame_ = spriteFrame;
        // Balanced by the release in the destructor. A null frame is accepted here and reported
        // only when the action runs.
        e2d::safeRetain(spriteFrame);
    }
    return finish(action, action != nullptr);
}

LytSetSpriteFrame::~LytSetSpriteFrame()
{
    e2d::safeRelease(spriteFrame_);
}

LytSetSpriteFrame* LytSetSpriteFrame::clone() const
{
    return create(spriteFrame_);
}

void LytSetSpriteFrame::update(float)
{
    auto* sprite = dynamic_cast<e2d::Sprite*>(target_);
    if (!sprite || !spriteFrame_)
    {
        e2d::log("LytSetSpriteFrame: %s; nothing shown", sprite ? "no sprite frame" : "the target is no sprite");
        return;
    }
    sprite->setSpriteFrame(spriteFrame_);
}

LytSoundEffect* LytSoundEffect::create(const std::string& soundFile, float pitch, float pan, float gain)
{
    auto* action = new (std::nothrow) LytSoundEffect();
    if (action)
    {
        action->soundFile_ = soundFile;
        action->pitch_ = pitch;
        action->pan_ = pan;
        action->gain_ = gain;
    }
    return finish(action, action != nullptr);
}

LytSoundEffect* LytSoundEffect::clone() const
{
    return create(soundFile_, pitch_, pan_, gain_);
}

void LytSoundEffect::update(float)
{
    e2daudio::SimpleAudioEngine::getInstance()->playEffect(soundFile_.c_str(), false, 1.0f, 0.0f, 1.0f);
}

LytEaseInstant* LytEaseInstant::create(e2d::ActionInterval* action)
{
    auto* ease = new (std::nothrow) LytEaseInstant();
    return finish(ease, ease && ease->initWithAction(action));
}

LytEaseInstant* LytEaseInstant::clone() const
{
    e2d::ActionInterval* inner = inner_ ? inner_->clone() : nullptr;
    return inner ? create(inner) : nullptr;
}

LytEaseInstant* LytEaseInstant::reverse() const
{
    // The ease is null whenever the inner reverse is null, as it is for the rotations above.
    e2d::ActionInterval* inner = inner_ ? inner_->reverse() : nullptr;
    return inner ? create(inner) : nullptr;
}

void LytEaseInstant::update(float time)
{
    // Time 0 already counts as the end, so the inner action gets 1 from the first ordinary update.
    // Only a negative time puts it at its start.
    if (inner_)
        inner_->update(time < 0.0f ? 0.0f : 1.0f);
}

} // namespace layoutreader
