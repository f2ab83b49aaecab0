#pragma once

#include "common/CBaseScene.h"

class CDungeonData;
class CDungeonSelectLayer;
class CFoodData;
class CMainCharacterData;

// The entry of the quest road: the player picks a chef, one of its dungeon levels and the food to
// take, and departs once money and stamina allow. Money and stamina are only checked here; the run
// charges them.
class CDungeonSelectScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CDungeonSelectScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // The road's title and buttons round a panel (CDungeonSelectLayer::getNodesRoundAPanel).
    NodesUnderWindows getNodesWindowsWouldHide() override;
    // As the road's 返回, when it shows.
    e2d::extension::ControlButton* closeControl() const override;
    // Stamina comes back with the clock: the heal button goes once it is back to half.
    void onClockTick() override;

    // Opens the level select window of the chef.
    void onCharacterSelectButtonPushed(const CMainCharacterData& chef);
    // The departure check: money, stamina maximum, stamina (the heal window), then the food window.
    void onDungeonSelected(const CDungeonData& dungeon);
    // The departure: the food is consumed, the chef's friendship and quest count rise.
    void onFoodSelected(const CDungeonData& dungeon, const CFoodData& food);
    void onStaminaHealButtonPushed();
    // True when a tutorial was started.
    bool checkTutorial();

    CDungeonSelectLayer* getLayer() const { return layer_; }

private:
    CDungeonSelectScene() = default;

    // The node windows go under: the cockpit's window node, else the scene.
    e2d::Node* windowParent();
    // After a heal: the cockpit's figures and the road's heal button.
    void refreshAfterHeal();

    CDungeonSelectLayer* layer_ = nullptr; // a child
};
