/*
 * Converts an animation's delay units into normalised start times, then shows each frame on the
 * sprite as its time comes. Initialising computes the times for one loop; starting on a target
 * rewinds the counters and keeps the sprite's picture if it is to be restored. Each update maps
 * overall progress to a position within one loop and shows the frames due there, dispatching an
 * event for those with user info, and stopping puts the kept picture back.
 */
#include "scene/Animate.h"

#include "core/Director.h"
#include "core/EventCustom.h"
#include "core/EventDispatcher.h"
#include "scene/Animation.h"
#include "scene/AnimationFrame.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include <cmath>
#include <new>

namespace e2d {

const char* const Animate::kFrameDisplayedEventName = "E2DAnimationFrameDisplayedNotification";

Animate* Animate::create(Animation* animation)
{
    auto* action = new (std::nothrow) Animate();
    if (action && action->initWithAnimation(animation))
    {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

Animate::~Animate()
{
    safeRelease(animation_);
    safeRelease(origFrame_);
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation)
        return false;
    const float singleDuration = animation->getDuration();
    // The action lasts for all loops together, while the split times below cover one loop. Units
    // 1, 2, 1 at 0.1 s with 2 loops give 0.4 s per loop and 0.8 s in all.
    initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    nextFrame_ = 0;
    setAnimation(animation);
    safeRelease(origFrame_);
    origFrame_ = nullptr;
    executedLoops_ = 0;

    const auto& frames = animation->getFrames();
    splitTimes_.clear();
    splitTimes_.reserve(static_cast<size_t>(frames.size()));
    // Units summing to 0 (or a zero delay) give every frame the start time 0 instead of a
    // division by zero.
    const float totalUnits = animation->getTotalDelayUnits();
    const float unit = totalUnits != 0.0f ? singleDuration / totalUnits : 0.0f;
    float accumulatedUnits = 0.0f;
    for (AnimationFrame* frame : frames)
    {
        // The units before a frame give its start as a fraction of the loop: units 1, 2, 1 yield
        // 0, 0.25 and 0.75.
        const float value = singleDuration != 0.0f ? (accumulatedUnits * unit) / singleDuration : 0.0f;
        splitTimes_.push_back(value);
        accumulatedUnits += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    if (animation_ == animation)
        return;
    safeRetain(animation);
    safeRelease(animation_);
    animation_ = animation;
}

Animate* Animate::clone() const
{
    Animation* copy = animation_ ? animation_->clone() : nullptr;
    return copy ? create(copy) : nullptr;
}

Animate* Animate::reverse() const
{
    if (!animation_)
        return nullptr;
    const auto& frames = animation_->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    {
        AnimationFrame* frame = *it;
        if (!frame)
            break;
        if (AnimationFrame* copy = frame->clone())
            reversed.pushBack(copy);
    }
    Animation* animation =
        Animation::createWithAnimationFrames(reversed, animation_->getDelayPerUnit(), animation_->getLoops());
    if (!animation)
        return nullptr;
    animation->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    // Creating a new action recomputes the split times: units 1, 3 start at 0 and 0.25, reversed
    // at 0 and 0.75.
    return create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Drops the picture kept by an earlier run, since the same action may be started again.
    safeRelease(origFrame_);
    origFrame_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && animation_ && animation_->getRestoreOriginalFrame())
    {
        origFrame_ = sprite->getSpriteFrame();
        safeRetain(origFrame_);
    }
    nextFrame_ = 0;
    executedLoops_ = 0;
}

void Animate::stop()
{
    // Done before the base class stops, because the sprite is reached through target_.
    if (animation_ && animation_->getRestoreOriginalFrame() && target_ && origFrame_)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(origFrame_);
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    if (!animation_ || !dynamic_cast<Sprite*>(target_))
        return;
    // Progress 1 is not wrapped: the modulo would make it 0 and the frames left in the last loop
    // would not be shown. With 2 loops, progress 0.6 becomes 1.2, so the second loop begins and
    // the position in it is 0.2.
    if (t < 1.0f)
    {
        t *= static_cast<float>(animation_->getLoops());
        // Only one loop is counted per update, however many were crossed.
        const float whole = std::floor(t);
        if (whole > static_cast<float>(executedLoops_))
        {
            nextFrame_ = 0;
            ++executedLoops_;
        }
        t = std::fmod(t, 1.0f);
    }

    const auto& frames = animation_->getFrames();
    const int32_t count = static_cast<int32_t>(frames.size());
    // Kept alive across the event dispatches: a listener may stop this action.
    retain();
    // A long step shows each frame due in order, not just the latest. With start times 0, 0.25 and
    // 0.75, moving from 0.1 to 0.8 shows the second and the third.
    for (int32_t i = nextFrame_; i < count && i < static_cast<int32_t>(splitTimes_.size()); ++i)
    {
        if (splitTimes_[static_cast<size_t>(i)] > t)
            break;
        // Advanced before the dispatch, so a listener that restarts the action does not have its
        // rewind overwritten.
        nextFrame_ = i + 1;
        showFrame(static_cast<size_t>(i));
        // A listener may have stopped the action.
        if (!target_)
            break;
    }
    release();
}

void Animate::showFrame(size_t index)
{
    AnimationFrame* frame = animation_->getFrames().at(static_cast<ptrdiff_t>(index));
    auto* sprite = static_cast<Sprite*>(target_);
    sprite->setSpriteFrame(frame->getSpriteFrame());
    const ValueMap& userInfo = frame->getUserInfo();
    if (userInfo.empty())
        return;
    // Created for the first frame with user info and reused afterwards.
    if (!frameDisplayedEvent_)
        frameDisplayedEvent_ = std::make_unique<EventCustom>(kFrameDisplayedEventName);
    frameDisplayedEventInfo_.target = target_;
    frameDisplayedEventInfo_.userInfo = &userInfo;
    frameDisplayedEvent_->setUserData(&frameDisplayedEventInfo_);
    // The frame's user info must outlive the dispatch.
    frame->retain();
    Director::getInstance()->getEventDispatcher()->dispatchEvent(frameDisplayedEvent_.get());
    frame->release();
}

} // namespace e2d
