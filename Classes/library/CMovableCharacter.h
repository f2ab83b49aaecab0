#pragma once

#include "library/CCharacter.h"

#include <functional>

// A character that walks to a point at 250 points a second times its move speed, facing its way.
class CMovableCharacter : public CCharacter
{
public:
    // Autoreleased; null when the character cannot be made.
    static CMovableCharacter* createWithID(unsigned id);

    // Walks to target, then calls the callback. The move has no tag: stopping the animation does
    // not stop it. The current point again keeps the facing and completes at once.
    void moveTo(const e2d::Vec2& target, const std::function<void()>& callback);

    float getMoveSpeed() const { return moveSpeed_; }
    void setMoveSpeed(float speed) { moveSpeed_ = speed; }

    // Points per second at move speed 1.
    static constexpr float kWalkSpeed = 250.0f;

protected:
    CMovableCharacter() = default;

private:
    friend class CCharacter;

    float moveSpeed_ = 1.0f;
};
