#pragma once

#include "scene/Node.h"

#include <functional>
#include <map>
#include <string>

namespace e2d {
class Sprite;
} // namespace e2d

// The named sprites of an event script (cars, the legendary fruits, the little bird, props),
// each made from a sprite frame the first time its name is used and kept for the script's life.
class CEventSprite : public e2d::Node
{
public:
    enum class MoveKind : int
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        Jump = 4,
    };

    struct Unit
    {
        std::string imageName;
        e2d::Sprite* sprite = nullptr; // a child of this layer; null when its frame is missing
    };

    static constexpr int kCarBodyTag = 1;

    // Autoreleased; null on failure.
    static CEventSprite* create();

    // The image a sprite name shows: the legendary fruits' own images, else the name itself.
    static std::string imageNameOf(const std::string& name);

    // The unit of the name, made when missing. Its sprite stays null when the frame is missing.
    Unit& getUnit(const std::string& name);
    e2d::Sprite* getSprite(const std::string& name);
    // Scale 0 hides the sprite; a position of (0, 0) leaves it where it is.
    void set(const std::string& name, const e2d::Vec2& position, float scale);
    // Moves the sprite to target, then runs callback (at once when the sprite is missing).
    void move(const std::string& name, const e2d::Vec2& target, MoveKind kind, std::function<void()> callback);

    // The seconds a move of that kind over distance takes.
    static float moveSeconds(MoveKind kind, float distance);

private:
    CEventSprite() = default;

    std::map<std::string, Unit> units_;
};
