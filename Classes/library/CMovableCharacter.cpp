/*
 * Turns a target point into a facing and a timed move, run on the node as one sequence that ends
 * with the callback.
 */
#include "library/CMovableCharacter.h"

#include "common/CommonDefines.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"

#include <cmath>

CMovableCharacter* CMovableCharacter::createWithID(unsigned id)
{
    return createCharacter<CMovableCharacter>(id);
}

void CMovableCharacter::moveTo(const e2d::Vec2& target, const std::function<void()>& callback)
{
    const e2d::Vec2 delta(target.x - getPosition().x, target.y - getPosition().y);
    if (delta.x != 0.0f || delta.y != 0.0f)
    {
        Direction direction = Direction::Down;
        // The longer axis decides the facing, and a tie counts as vertical: (-40, 30) faces left,
        // (30, 30) faces up.
        if (std::fabs(delta.x) > std::fabs(delta.y))
        {
            direction = delta.x > 0.0f ? Direction::Right : Direction::Left;
        }
        else if (delta.y > 0.0f)
        {
            direction = Direction::Up;
        }
        setDirection(direction, true);
    }
    // The straight-line distance sets the time: a delta of (300, 400) is 500 points, 2 seconds at
    // move speed 1.
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // A move speed of 0 or less would never arrive: such a move is made at once.
    const float duration = moveSpeed_ > 0.0f ? length / (moveSpeed_ * kWalkSpeed) : 0.0f;
    // The callback is captured by copy, as the sequence outlives this call; calling an empty one
    // would throw, hence the check.
    runAction(e2d::Sequence::create(e2d::MoveTo::create(duration, target), e2d::CallFunc::create([callback] {
                                        if (callback)
                                        {
                                            callback();
                                        }
                                    }),
                                    nullptr));
}
