#pragma once

#include "core/Ref.h"
#include "core/Vector.h"
#include "scene/SpriteFrame.h"

#include <array>
#include <cstddef>
#include <vector>

namespace e2d {
class Animate;
class ActionInterval;
} // namespace e2d

// A walking character's frames, collected from the sprite-frame cache by name
// ("chara_<id>_<direction or action>_<frame>.png"): four walk lists (file directions 0 up,
// 1 right, 2 left, 3 down), each of up to three frames, and the action lists from action number 4
// on. Retains its frames.
class CCharacterAnimationFrameUnit : public e2d::Ref
{
public:
    using FrameList = e2d::Vector<e2d::SpriteFrame*>;

    // Autoreleased; null on failure.
    static CCharacterAnimationFrameUnit* create();
    // Collects the frames of the character; missing walk frames are skipped, and the action lists
    // end at the first number without a frame 0.
    bool initWithID(unsigned id);

    // The walk cycle 0, 1, 2, 1, each frame 0.25 / speed seconds, repeated for good. Null (logged
    // once) when the list holds fewer than three frames: the character then stands still.
    e2d::ActionInterval* getAnimate(const FrameList& list, float speed) const;
    // Every frame of the list in order, 0.2 / speed seconds each; null for an empty list.
    e2d::Animate* getActionAnimate(const FrameList& list, float speed) const;
    // The action list of that index; null (logged) when there is no such list.
    e2d::Animate* getActionAnimate(std::size_t index, float speed) const;

    // File direction 0 to 3.
    const FrameList& getWalkList(unsigned fileDirection) const { return walkLists_[fileDirection & 3u]; }
    const std::vector<FrameList>& getActionLists() const { return actionLists_; }
    unsigned getID() const { return id_; }

private:
    CCharacterAnimationFrameUnit() = default;

    unsigned id_ = 0;
    std::array<FrameList, 4> walkLists_; // retained frames
    std::vector<FrameList> actionLists_; // retained frames
};
