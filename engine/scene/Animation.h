#pragma once

#include "core/Ref.h"
#include "core/Vector.h"
#include "scene/AnimationFrame.h"

#include <cstdint>

namespace e2d {

class SpriteFrame;

// Sprite frames, each shown for a number of delay units, with the time of one unit, a loop
// count and whether the sprite's earlier picture is put back at the end. Retains its frames.
class Animation : public Ref, public Clonable
{
public:
    // Empty: no frames, no delay, one loop, no restore.
    static Animation* create();
    // Retains the frames; the total delay units are their sum.
    static Animation* createWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                                uint32_t loops = 1);

    ~Animation() override;

    bool init();
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, uint32_t loops);

    // Appends the frame for one delay unit.
    void addSpriteFrame(SpriteFrame* frame);

    // A new autoreleased animation sharing these frame objects.
    Animation* clone() const override;

    // Seconds: total delay units × delay per unit.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delayPerUnit) { delayPerUnit_ = delayPerUnit; }
    uint32_t getLoops() const { return loops_; }
    void setLoops(uint32_t loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    const Vector<AnimationFrame*>& getFrames() const { return frames_; }
    // Replaces the frames; the total delay units follow.
    void setFrames(const Vector<AnimationFrame*>& frames);

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

protected:
    Animation() = default;

private:
    float totalDelayUnits_ = 0.0f;
    float delayPerUnit_ = 0.0f;
    Vector<AnimationFrame*> frames_; // retained
    bool restoreOriginalFrame_ = false;
    uint32_t loops_ = 1;
};

} // namespace e2d
