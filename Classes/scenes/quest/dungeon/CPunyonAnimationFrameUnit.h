#pragma once

#include "core/Vector.h"
#include "core/Ref.h"
#include "scene/SpriteFrame.h"

namespace e2d {
class ActionInterval;
} // namespace e2d

// The frames of one punyon kind: row 0 (walking) and row 3 (standing), retained. Missing frames
// leave a row short or empty.
class CPunyonAnimationFrameUnit : public e2d::Ref
{
public:
    static CPunyonAnimationFrameUnit* create();

    // Looks up the frames of rows 0 to 3, frames 0 and 1, of the punyon; rows 1 and 2
    // are not kept.
    void initWithID(unsigned int punyonId);

    // RepeatForever(Animate) showing each frame 0.25 / speed s; null for an empty list.
    static e2d::ActionInterval* getAnimate(const e2d::Vector<e2d::SpriteFrame*>& frames, float speed);

    const e2d::Vector<e2d::SpriteFrame*>& getWalkFrames() const { return walk_; }
    const e2d::Vector<e2d::SpriteFrame*>& getStandFrames() const { return stand_; }

private:
    CPunyonAnimationFrameUnit() = default;

    e2d::Vector<e2d::SpriteFrame*> walk_;  // row 0, retained
    e2d::Vector<e2d::SpriteFrame*> stand_; // row 3, retained
};
