#pragma once

#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include <cstdint>

namespace e2d {
class Sprite;
}

// The Japanese-sweets shop's scene: a dog plays ball with the chef and fetches the punyon.
class CDungeonEventJapaneseCake : public CDungeonBonusEvent
{
public:
    static CDungeonEventJapaneseCake* create() { return createEvent<CDungeonEventJapaneseCake>(); }

    void play(std::function<void()> callback) override;

    e2d::Sprite* getDog() const { return dog_; }
    e2d::Sprite* getBall() const { return ball_; }

private:
    friend class CDungeonBonusEvent;
    CDungeonEventJapaneseCake() = default;

    void dogAppears();
    void dogThrowsBall();
    void chefTakesBall();
    void chefThrowsBall();
    void dogChasesBall();
    void chefDoesAction();
    void dogBringsPunyon();
    void dogThrowsPunyon();
    void dogDisappears();

    e2d::Sprite* dog_ = nullptr;  // a child of the parent; removes itself after the end; not retained
    e2d::Sprite* ball_ = nullptr; // a child of the parent; removes itself at the top; not retained
};
