#pragma once

#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "scene/Node.h"

#include <functional>
#include <new>

class CDungeonCharacter;
class CDungeonPunyon;
class CMovableCharacter;
namespace e2d {
class Sprite;
}

// A shop's short scripted scene that interrupts a dungeon run once and brings its bonus punyon.
// Abstract: each shop's scene is a subclass. The event retains nothing: the walker, the punyon,
// the parent and every figure belong to the scene graph.
class CDungeonBonusEvent : public e2d::Node
{
public:
    // The event of the shop (none and bread give bread); null, with a log line, for a category
    // that has no scene.
    static CDungeonBonusEvent* create(ShopCategory category);

    // Hides the partner and the punyon; a walker of the chef acts in the partner's place.
    virtual void setup(CDungeonCharacter* partner, CDungeonPunyon* punyon, e2d::Node* parent);
    // Starts the scene; callback runs once at its end.
    virtual void play(std::function<void()> callback) = 0;

    CMovableCharacter* getWalker() const { return walker_; }

protected:
    CDungeonBonusEvent() = default;

    template <class T> static T* createEvent()
    {
        T* event = new (std::nothrow) T();
        if (event != nullptr && event->init())
        {
            event->autorelease();
            return event;
        }
        delete event;
        return nullptr;
    }

    // Window width and height, and the line on which the figures meet.
    static float screenW();
    static float screenH();
    static float meetY();

    // Without a walker or a punyon no scene can be played: the punyon is shown and popped and the
    // end step runs at once. True when that happened.
    bool endWithoutCast();
    // The end: optionally the punyon's pile, then the callback, then walker and event go. Runs once.
    void endScene(bool popStuff);

    // A sprite of the frame; a missing frame is logged and an empty sprite stands in, so the
    // steps its actions drive still run.
    static e2d::Sprite* figure(const char* frameName, float scale);
    static void playKeptSe(CArborSound::Se se, float gain = 1.0f);

    // R1 / R2: an endless sway of 64 points, sideways or up and down, tag 1.
    static void swaySideways(e2d::Node* node);
    static void swayUpDown(e2d::Node* node);
    // R3: an endless loop of two frames, tag 1.
    static void loopFrames(e2d::Sprite* sprite, const char* first, const char* second, float delay = 0.25f);
    // R4: a shrinking, fading puff of smoke at the point, a child of the event.
    void smokePuff(const e2d::Vec2& at, const e2d::Color3B& tint = e2d::Color3B::WHITE);
    // R5: ten leaves flying out from centre around angle (radians).
    void leafBurst(const e2d::Vec2& centre, float angle);
    // R6: a blinking mark over the walker.
    void surpriseMark(bool hidden);

    static constexpr int kSwayTag = 1;
    static constexpr int kLoopTag = 1;

    CMovableCharacter* walker_ = nullptr; // a child of parent_; not retained
    CDungeonPunyon* punyon_ = nullptr;    // not retained
    e2d::Node* parent_ = nullptr;         // not retained
    std::function<void()> endCallback_;

private:
    bool ended_ = false;
};
