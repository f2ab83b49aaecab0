#pragma once

#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include <cstdint>

namespace e2d {
class Sprite;
}

// The bread shop's scene: a sheep comes and goes, the chef dreams and a bubble brings the punyon.
class CDungeonEventBread : public CDungeonBonusEvent
{
public:
    static CDungeonEventBread* create() { return createEvent<CDungeonEventBread>(); }

    void play(std::function<void()> callback) override;

    e2d::Sprite* getSheep() const { return sheep_; }

private:
    friend class CDungeonBonusEvent;
    CDungeonEventBread() = default;

    void sheepArrives();
    void chefSleeps();
    void bubblePops();
    void punyonArrives();
    void chefAwakes();

    e2d::Sprite* sheep_ = nullptr; // a child of the parent until it leaves; not retained
};
