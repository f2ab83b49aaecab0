#pragma once

#include "common/CBaseScene.h"

// The scene after the ending that congratulates the player.
// TODO: its layer, music, analytics and the way on to the replay scene; until they are built the
// scene stands empty.
class CCongratsScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CCongratsScene* create();

private:
    CCongratsScene() = default;
};
