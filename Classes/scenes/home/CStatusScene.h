#pragma once

#include "common/CBaseScene.h"

// The player's lifetime record: name, rank, maximum stamina and the market's running totals.
// TODO: the layer from "CStatusLayer" and its back button; until the status screen is built the
// scene shows only its cockpit.
class CStatusScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CStatusScene* create();
    bool init() override;

private:
    CStatusScene() = default;
};
