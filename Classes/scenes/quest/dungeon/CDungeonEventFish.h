#pragma once

#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include <cstdint>

namespace e2d {
class Sprite;
}

// The fish shop's scene: a cat runs off, the chef dashes after it and comes back with the punyon.
class CDungeonEventFish : public CDungeonBonusEvent
{
public:
    static CDungeonEventFish* create() { return createEvent<CDungeonEventFish>(); }

    void play(std::function<void()> callback) override;

    e2d::Sprite* getCat() const { return cat_; }

private:
    friend class CDungeonBonusEvent;
    CDungeonEventFish() = default;

    void catAppears();
    void chefChases();
    void catRunsAway();
    void chefGoes();
    void chefBacks();
    void bow();

    e2d::Sprite* cat_ = nullptr; // a child of the event until it runs off; not retained
    e2d::Vec2 walkerStart_;
};
