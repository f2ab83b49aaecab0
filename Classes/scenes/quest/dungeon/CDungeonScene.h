#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"

// The dungeon run: the party walks up the chosen dungeon with the dish it brought.
// TODO: the run itself (its layer, waves, punyons, present and the charge of money and stamina on
// enter); until then the scene keeps what it was set up with.
class CDungeonScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CDungeonScene* create();
    bool init() override;

    // Copies the dungeon, the dish and the dungeon's chef; called once, before the scene is shown.
    void setup(const CDungeonData& dungeon, const CFoodData& dish);

    const CDungeonData& getDungeonData() const { return dungeon_; }
    const CFoodData& getFoodData() const { return dish_; }
    const CMainCharacterData& getCharacterData() const { return chef_; }

private:
    CDungeonScene() = default;

    CDungeonData dungeon_;
    CFoodData dish_;
    CMainCharacterData chef_;
};
