#pragma once

#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include <cstdint>

namespace e2d {
class Sprite;
}

// The cake shop's scene: petals and two other punyons blow past, the punyon rolls in and shows hearts.
class CDungeonEventCake : public CDungeonBonusEvent
{
public:
    static CDungeonEventCake* create() { return createEvent<CDungeonEventCake>(); }

    void play(std::function<void()> callback) override;

private:
    friend class CDungeonBonusEvent;
    CDungeonEventCake() = default;

    void cherryAppears();
    void decoy();
    void punyonAppears();
    void punyonMakesSmoke();
    void chefDoesAction();
    void punyonPopsHeart();

};
