#pragma once

#include "core/Ref.h"
#include "core/Value.h"

namespace e2d {

class SpriteFrame;

// One frame of an animation: a sprite frame (retained) shown for a number of the animation's
// delay units, and the user info posted when it is shown (nothing is posted when empty).
class AnimationFrame : public Ref, public Clonable
{
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    ~AnimationFrame() override;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    // A new autoreleased frame with a clone of the sprite frame.
    AnimationFrame* clone() const override;

    SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float delayUnits) { delayUnits_ = delayUnits; }
    const ValueMap& getUserInfo() const { return userInfo_; }
    void setUserInfo(const ValueMap& userInfo) { userInfo_ = userInfo; }

    AnimationFrame(const AnimationFrame&) = delete;
    AnimationFrame& operator=(const AnimationFrame&) = delete;

protected:
    AnimationFrame() = default;

private:
    SpriteFrame* spriteFrame_ = nullptr; // retained
    float delayUnits_ = 0.0f;
    ValueMap userInfo_;
};

} // namespace e2d
