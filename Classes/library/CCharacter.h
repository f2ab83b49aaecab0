#pragma once

#include "scene/Node.h"

#include <functional>
#include <new>

class CCharacterAnimationFrameUnit;
namespace e2d {
class Sprite;
} // namespace e2d

// A small pixel character: a body sprite over a shadow, facing one of four directions with its
// walk cycle running, able to play its numbered action animations. Body animations run under
// the action tag kAnimationTag. Retains its frame unit; body and shadow are children.
class CCharacter : public e2d::Node
{
public:
    enum class Direction : int
    {
        None = 0,
        Up = 1,
        Right = 2,
        Left = 3,
        Down = 4,
    };
    static constexpr int kAnimationTag = 101;

    // Autoreleased; null when the character cannot be made (its shadow or first frame missing).
    static CCharacter* createWithID(unsigned id);
    ~CCharacter() override;

    virtual bool initWithID(unsigned id);

    // The body's anchor; the shadow follows so that it stays under the feet.
    void setBodyAnchorPoint(const e2d::Vec2& anchor);
    // Faces the direction and restarts its walk cycle; the current direction again does nothing
    // unless forced.
    void setDirection(Direction direction, bool force);
    // Plays action list index (0 is action number 4) repeat times and then calls the callback, or
    // without one resumes the walk cycle; repeat 0 plays it for good. An index past the last list
    // is logged and plays nothing (the callback of a counted repeat still runs, at once).
    void action(unsigned index, unsigned repeat, float speed, const std::function<void()>& callback);
    // Stops the body's animation; a character facing a direction stands on its standing frame.
    void stopAnimation();

    Direction getDirection() const { return direction_; }
    // The animation speed factor (frame times are divided by it).
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    e2d::Sprite* getBody() const { return body_; }
    e2d::Sprite* getShadow() const { return shadow_; }
    CCharacterAnimationFrameUnit* getFrameUnit() const { return frameUnit_; }

protected:
    CCharacter() = default;

    template <class T> static T* createCharacter(unsigned id);

private:
    e2d::Sprite* body_ = nullptr;                       // a child
    e2d::Sprite* shadow_ = nullptr;                     // a child
    CCharacterAnimationFrameUnit* frameUnit_ = nullptr; // retained
    Direction direction_ = Direction::None;
    float speed_ = 1.0f;
};

template <class T> T* CCharacter::createCharacter(unsigned id)
{
    T* made = new (std::nothrow) T();
    if (made != nullptr && made->initWithID(id))
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}
