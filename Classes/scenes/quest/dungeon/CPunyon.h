#pragma once

#include "scene/Node.h"

class CPunyonAnimationFrameUnit;
namespace e2d {
class Sprite;
}

// The drawn punyon: a body sprite with a frame animation over a shadow, able to hop. Body and
// shadow are children; the frame unit is retained.
class CPunyon : public e2d::Node
{
public:
    static constexpr int kAnimationTag = 101;
    // How high a hop lifts the body, in the punyon's own points.
    static constexpr float kHopHeight = 15.0f;

    // Autoreleased; null when the node cannot be made.
    static CPunyon* createWithID(unsigned int punyonId);
    ~CPunyon() override;

    virtual bool initWithID(unsigned int punyonId);

    // The body's anchor; the shadow stays under its feet.
    void setBodyAnchorPoint(const e2d::Vec2& anchor);
    // Type 1 walks (row 0); types 0 and 2 stand (row 3).
    void setAnimation(unsigned int type, float speed);
    // count hops during duration seconds, a landing sound each; a count of 0 hops not at all.
    void jump(unsigned int count, float duration);
    float getBodyHeight() const;
    void setShadowVisible(bool visible);

    e2d::Sprite* getBody() const { return body_; }
    e2d::Sprite* getShadow() const { return shadow_; }
    CPunyonAnimationFrameUnit* getFrameUnit() const { return frameUnit_; }
    unsigned int getAnimationType() const { return animationType_; }
    float getVoicePitch() const { return voicePitch_; }

protected:
    CPunyon() = default;

private:
    e2d::Sprite* body_ = nullptr;                     // a child
    e2d::Sprite* shadow_ = nullptr;                   // a child
    CPunyonAnimationFrameUnit* frameUnit_ = nullptr;  // retained
    unsigned int animationType_ = 0;
    float voicePitch_ = 1.0f;
};
