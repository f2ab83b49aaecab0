#pragma once

#include "common/CommonDefines.h"
#include "scene/Node.h"

#include <functional>

class CDungeonCharacter;
class CDungeonPunyon;
class CMovableCharacter;

// A shop's short scripted scene that interrupts a dungeon run once and brings its bonus punyon.
// Abstract: each shop's scene is a subclass. The walker, the punyon and the parent belong to the
// scene graph.
class CDungeonBonusEvent : public e2d::Node
{
public:
    // The event of the shop; null while no shop's scene exists (the run then goes on at once).
    static CDungeonBonusEvent* create(ShopCategory category);

    // Hides the partner and the punyon; a walker of the chef acts in the partner's place.
    virtual void setup(CDungeonCharacter* partner, CDungeonPunyon* punyon, e2d::Node* parent);
    // Starts the scene; callback runs once at its end.
    virtual void play(std::function<void()> callback) = 0;

protected:
    CDungeonBonusEvent() = default;

    CMovableCharacter* walker_ = nullptr; // a child of parent_; not retained
    CDungeonPunyon* punyon_ = nullptr;    // not retained
    e2d::Node* parent_ = nullptr;         // not retained
    std::function<void()> endCallback_;
};
