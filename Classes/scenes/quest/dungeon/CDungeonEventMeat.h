#pragma once

#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include <cstdint>

namespace e2d {
class Sprite;
}

// The meat shop's scene: bubbles drift past, the chef's spell bursts the big one and the punyon drops out.
class CDungeonEventMeat : public CDungeonBonusEvent
{
public:
    static CDungeonEventMeat* create() { return createEvent<CDungeonEventMeat>(); }

    void play(std::function<void()> callback) override;

private:
    friend class CDungeonBonusEvent;
    CDungeonEventMeat() = default;

    void randomBubble();
    void bubbleAppears();
    void chefJumps();
    void chefUsesMagic();
    void punyonAppears();
    void chefDoesAction();

    std::uint32_t randomBubbles_ = 0; // the drifting bubbles so far
};
