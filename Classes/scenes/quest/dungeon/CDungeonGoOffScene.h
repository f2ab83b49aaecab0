#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"

class CGoOffShopCar;

// The departure: the chef's shop car drives off, then the dungeon run starts. A tap skips the
// drive (once the scene may change) and mutes the car's start sound.
class CDungeonGoOffScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CDungeonGoOffScene* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // Copies the dungeon and the dish and puts the car of the dungeon chef's shop in place.
    void setup(const CDungeonData& dungeon, const CFoodData& dish);
    // A tap: the car's start sound is muted and the run starts now, when the scene may change.
    void skip();
    // To the dungeon run through a 0.5 s white fade.
    void goToDungeon();

    CGoOffShopCar* getCar() const { return car_; }
    const CDungeonData& getDungeonData() const { return dungeon_; }
    const CFoodData& getFoodData() const { return dish_; }

private:
    CDungeonGoOffScene() = default;

    CDungeonData dungeon_;
    CFoodData dish_;
    CGoOffShopCar* car_ = nullptr; // a child
    // Set by the change to the run: a second tap in the same frame builds no second run.
    bool departing_ = false;
};
