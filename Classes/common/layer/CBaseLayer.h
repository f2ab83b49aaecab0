#pragma once

#include "scene/LayerColor.h"

// Base of the game's layers: a fully transparent colour layer of the window's size.
class CBaseLayer : public e2d::LayerColor
{
public:
    bool init() override { return e2d::LayerColor::init(); }

protected:
    CBaseLayer() = default;
};
