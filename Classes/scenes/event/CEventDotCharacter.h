#pragma once

#include "library/CCharacter.h"
#include "scene/Node.h"

#include <cstdint>
#include <functional>
#include <vector>

class CMovableCharacter;

// The walking characters of an event script, made on first use and kept in depth order (lower on
// the screen is drawn in front). Julie (8) and her true form (9) keep their floating walk cycle
// where everyone else stands still.
class CEventDotCharacter : public e2d::Node
{
public:
    enum class Action : int
    {
        Pose = 0,
        Jump = 1,
    };
    enum class Emotion : int
    {
        Notice = 0,
        Fun = 1,
        Tangled = 2,
    };

    struct Unit
    {
        std::uint32_t id = 0;
        CMovableCharacter* character = nullptr; // a child
    };

    static constexpr float kReorderSeconds = 0.1f;

    // Autoreleased; null on failure.
    static CEventDotCharacter* create();
    bool init() override;

    // Whether the walking frames of the character are loaded (the character would otherwise walk
    // in another's frames).
    static bool hasFrames(unsigned id);
    // The emotion icon's frame name.
    static const char* emotionFrameName(Emotion emotion);

    // Made and added when missing; null only when it cannot be made.
    CMovableCharacter* getCharacter(unsigned id);
    e2d::Node* getCharacterNode(unsigned id);
    void put(unsigned id, const e2d::Vec2& position, CCharacter::Direction direction);
    void setSpeed(unsigned id, float factor);
    // Callbacks may be empty; each runs once, at the end (at once when there is nothing to wait for).
    void move(unsigned id, const e2d::Vec2& target, CCharacter::Direction direction, std::function<void()> callback);
    void action(unsigned id, Action action, unsigned count, bool keep, std::function<void()> callback);
    void emotion(unsigned id, Emotion emotion, std::function<void()> callback);

    void reorder(float dt);

    const std::vector<Unit>& getUnits() const { return units_; }

private:
    CEventDotCharacter() = default;

    static bool floats(unsigned id) { return id == 8 || id == 9; }

    std::vector<Unit> units_;
};
