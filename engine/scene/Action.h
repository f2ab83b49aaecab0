#pragma once

#include "core/Ref.h"

#include <string>

namespace e2d {

class Node; // targets are not retained

// A change of a node over time: started on a target, then stepped once per frame with the
// frame's elapsed seconds until it is done. The action manager retains running actions;
// actions never retain their targets.
class Action : public Ref, public Clonable
{
public:
    // The tag of an action whose tag was never set.
    static constexpr int kInvalidTag = -1;

    ~Action() override;

    // "<Action | Tag = N" (no closing bracket).
    virtual std::string getDescription() const;
    // An autoreleased copy; the base has none and returns null.
    Action* clone() const override;
    // An autoreleased reversed copy; the base has none and returns null.
    virtual Action* reverse() const;
    virtual bool isDone() const;
    // Sets both the target and the original target.
    virtual void startWithTarget(Node* target);
    // Clears the target; the original target stays.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);
    // Applies the normalised time t, 0 to 1.
    virtual void update(float time);

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* originalTarget) { originalTarget_ = originalTarget; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* originalTarget_ = nullptr; // not retained; left in place by stop
    Node* target_ = nullptr;         // not retained; cleared by stop
    int tag_ = kInvalidTag;
};

} // namespace e2d
