#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"

// Where a chef develops dishes from a basic ingredient and gathered ingredients; with a hinted
// dish its hint is shown, with an empty dish record (ID 0) development is free.
// TODO: the layer from "CDevelopmentLayer", the ingredient slots, the tutorial and the way on to
// cooking; until development is built the scene stands empty and keeps what it was set up with.
class CDevelopmentScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CDevelopmentScene* create();
    bool init() override;

    // Called once, before the scene is shown.
    void setup(const CMainCharacterData& chef, const CFoodData& dish);

    const CMainCharacterData& getChef() const { return chef_; }
    const CFoodData& getFoodData() const { return dish_; }

private:
    CDevelopmentScene() = default;

    CMainCharacterData chef_;
    CFoodData dish_;
};
