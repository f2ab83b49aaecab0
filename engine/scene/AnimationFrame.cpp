/*
 * Builds, copies and destroys animation frames, with creation and cloning both storing the sprite
 * frame through setSpriteFrame so that its retain is balanced by the release there or in the
 * destructor.
 */
#include "scene/AnimationFrame.h"

#include "scene/SpriteFrame.h"

#include <new>

namespace e2d {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* frame = new (std::nothrow) AnimationFrame();
    if (frame && frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo))
    {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

AnimationFrame::~AnimationFrame()
{
    safeRelease(spriteFrame_);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    delayUnits_ = delayUnits;
    userInfo_ = userInfo;
    return true;
}

AnimationFrame* AnimationFrame::clone() const
{
    return create(spriteFrame_ ? spriteFrame_->clone() : nullptr, delayUnits_, userInfo_);
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == spriteFrame_)
        return;
    // Retaining the new frame first matters when releasing the old one would drop the last other
    // reference to it.
    safeRetain(frame);
    safeRelease(spriteFrame_);
    spriteFrame_ = frame;
}

} // namespace e2d
