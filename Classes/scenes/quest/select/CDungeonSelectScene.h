#pragma once

#include "common/CBaseScene.h"

// Where the player picks a dungeon to depart for.
// TODO: the dungeon list, level, food and stamina windows and the departure; until the quest
// road is built the scene is empty.
class CDungeonSelectScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CDungeonSelectScene* create();
    bool init() override;

private:
    CDungeonSelectScene() = default;
};
