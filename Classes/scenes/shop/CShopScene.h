#pragma once

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "data/CDatabaseMainCharacter.h"

// One shop car's interior: its chef, six dish slots, the visitors buying and the fever.
// TODO: the layer from "CShopLayer", the selling loop, fever and the shop's windows; until the
// shop scene is built it keeps the chef it was set up with.
class CShopScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CShopScene* create();
    bool init() override;

    // The shop of that category; callers set up the scene and then change to it.
    void setup(ShopCategory shop);

    const CMainCharacterData& getChef() const { return chef_; }

private:
    CShopScene() = default;

    CMainCharacterData chef_;
};
