#pragma once

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "data/CDatabaseMainCharacter.h"

// The chefs' notebook: one page per chef of the open shops, in the chef or the car view.
// TODO: the layer from "CChefLayer", the chef panel, paging, talks and orders; until the chef
// scene is built it keeps the chef and the view it was set up with.
class CChefScene : public CBaseScene
{
public:
    enum class Kind : unsigned
    {
        Chef = 0,
        Car = 1,
    };

    // Autoreleased; null on failure.
    static CChefScene* create();
    bool init() override;

    // The chef of the shop, shown in the view of that kind.
    void setup(ShopCategory shop, Kind kind);

    const CMainCharacterData& getChef() const { return chef_; }
    Kind getKind() const { return kind_; }

private:
    CChefScene() = default;

    CMainCharacterData chef_;
    Kind kind_ = Kind::Chef;
};
