/*
 * Builds animations from frame lists and keeps the total of delay units in step with the frames,
 * so that the duration can be computed without walking them.
 */
#include "scene/Animation.h"

#include "scene/SpriteFrame.h"

#include <new>

namespace e2d {

Animation* Animation::create()
{
    auto* animation = new (std::nothrow) Animation();
    if (animation && animation->init())
    {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation* Animation::createWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                                uint32_t loops)
{
    auto* animation = new (std::nothrow) Animation();
    if (animation && animation->initWithAnimationFrames(frames, delayPerUnit, loops))
    {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation::~Animation() = default;

bool Animation::init()
{
    return initWithAnimationFrames(Vector<AnimationFrame*>(), 0.0f, 1);
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, uint32_t loops)
{
    // The restore flag is not a parameter here, so callers that need it, such as clone, set it
    // afterwards.
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    setFrames(frames);
    return true;
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    frames_ = frames;
    // Summed afresh because the whole list is replaced. Units 1, 2, 1 total 4, which at 0.1 s per
    // unit makes a duration of 0.4 s.
    totalDelayUnits_ = 0.0f;
    for (AnimationFrame* frame : frames_)
        totalDelayUnits_ += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    AnimationFrame* animationFrame = AnimationFrame::create(frame, 1.0f, ValueMap());
    if (!animationFrame)
        return;
    frames_.pushBack(animationFrame);
    // Must match the delay given to the frame above, or the duration would drift from the frames.
    totalDelayUnits_ += 1.0f;
}

Animation* Animation::clone() const
{
    Animation* copy = createWithAnimationFrames(frames_, delayPerUnit_, loops_);
    if (copy)
        copy->setRestoreOriginalFrame(restoreOriginalFrame_);
    return copy;
}

} // namespace e2d
