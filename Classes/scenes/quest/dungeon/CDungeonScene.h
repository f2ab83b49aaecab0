#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"

class CDungeonLayer;

// The dungeon run: the party walks up the chosen dungeon with the dish it brought, gathering
// punyons in waves, and returns to the market home. Entering pays the departure; the layer (a
// child) runs the waves.
class CDungeonScene : public CBaseScene
{
public:
    // Where the player walks in to; also the run point while no player stands.
    static constexpr float kPlayerY = 280.0f;
    static constexpr std::uint32_t kPlayerCharacterId = 7;

    // Autoreleased; null on failure.
    static CDungeonScene* create();
    bool init() override;

    // Copies the dungeon, the dish and the dungeon's chef and sets the run up; called once, before
    // the scene is shown.
    void setup(const CDungeonData& dungeon, const CFoodData& dish);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Under a picture over the whole screen (a talk), the piles' counts: its top edge would cut
    // those of the party standing under it.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    // The point a punyon runs to: the screen's centre line at the player's height.
    e2d::Vec2 getPlayerPoint() const;
    // Tutorial 21, else 22, when not shown yet.
    void checkTutorial();
    void goHome();
    // One offer every video-frequency departures, once the opening tutorial is done; counts this
    // departure.
    bool isVideoOfferDue();
    // The walk in and the first wave.
    void startRun();

    CDungeonLayer* getLayer() const { return layer_; }
    const CDungeonData& getDungeonData() const { return dungeon_; }
    const CFoodData& getFoodData() const { return dish_; }
    const CMainCharacterData& getCharacterData() const { return chef_; }

private:
    CDungeonScene() = default;

    CDungeonLayer* layer_ = nullptr; // a child
    CDungeonData dungeon_;
    CFoodData dish_;
    CMainCharacterData chef_;
    // The departure is paid once, on the first entry.
    bool paid_ = false;
};
