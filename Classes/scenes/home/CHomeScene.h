#pragma once

#include "common/CBaseScene.h"

// The market's home scene.
// TODO: the shops, the visitors and the cockpit; until they are built the scene is empty.
class CHomeScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CHomeScene* create();

private:
    CHomeScene() = default;
};
