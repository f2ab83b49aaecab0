#pragma once

#include "core/Value.h"
#include "scene/ActionInterval.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace e2d {

class Animation;
class EventCustom;
class Node;
class SpriteFrame;

// Plays an animation on a Sprite: over its duration the sprite shows each animation frame in
// turn, at times proportional to the frames' delay units, for the animation's loops. Showing a
// frame that carries user info dispatches "E2DAnimationFrameDisplayedNotification" at once.
// Retains the animation and, while running with the restore flag, the sprite's earlier frame.
// On a target that is not a Sprite it does nothing.
class Animate : public ActionInterval
{
public:
    static const char* const kFrameDisplayedEventName;

    // The record the event's user data points to; valid only during the dispatch.
    struct AnimationFrameDisplayedEventInfo
    {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    static Animate* create(Animation* animation);

    ~Animate() override;

    bool initWithAnimation(Animation* animation);

    Animate* clone() const override;
    // The frames in reverse order (cloned), with the same timing, loops and restore flag.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_; }
    void setAnimation(Animation* animation);
    // The normalised start time of each frame within one loop.
    const std::vector<float>& getSplitTimes() const { return splitTimes_; }

    Animate(const Animate&) = delete;
    Animate& operator=(const Animate&) = delete;

protected:
    Animate() = default;

private:
    void showFrame(size_t index);

    std::vector<float> splitTimes_;
    int32_t nextFrame_ = 0;
    SpriteFrame* origFrame_ = nullptr; // retained
    uint32_t executedLoops_ = 0;
    Animation* animation_ = nullptr; // retained
    std::unique_ptr<EventCustom> frameDisplayedEvent_;
    AnimationFrameDisplayedEventInfo frameDisplayedEventInfo_;
};

} // namespace e2d
