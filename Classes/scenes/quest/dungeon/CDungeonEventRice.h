#pragma once

#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include <cstdint>

namespace e2d {
class Sprite;
}

// The rice shop's scene: a bird flies by, the chef sings and the punyon falls from the sky.
class CDungeonEventRice : public CDungeonBonusEvent
{
public:
    static CDungeonEventRice* create() { return createEvent<CDungeonEventRice>(); }

    void play(std::function<void()> callback) override;

    e2d::Sprite* getBird() const { return bird_; }

private:
    friend class CDungeonBonusEvent;
    CDungeonEventRice() = default;

    void birdAppears();
    void chefSings();
    void birdGoes();
    void punyonDrops();
    void punyonDosesEmotion();

    e2d::Sprite* bird_ = nullptr; // a child of the event; not retained
};
