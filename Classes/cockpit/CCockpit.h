#pragma once

#include "scene/Node.h"

#include <cstdint>

class CBaseScene;
class CCockpitLayer;

// The status bar at the top of the scenes that ask for one (money, gold eggs, stamina and its
// timer, the fullness gauge), the node under which their windows open, and the reward fly-ins.
// Holds its layer as a child; the owner scene is not retained.
class CCockpit : public e2d::Node
{
public:
    // Autoreleased; null on failure (the layout cannot be loaded).
    static CCockpit* create();
    bool init() override;

    virtual CBaseScene* getOwnerScene() const { return ownerScene_; }
    virtual void setOwnerScene(CBaseScene* scene) { ownerScene_ = scene; }

    // Puts the bar at the top edge of the screen, below the banner's strip.
    void placeAtTop();
    // Money, stamina, fullness and eggs, from the save.
    void refreshAll();
    void refreshMoney();
    void refreshEgg();
    // The stamina, its maximum and the time until it is full.
    void refreshStamina();
    // The gauge and the fullness effect's timer.
    void refreshManpuku();

    // Coins of the amount fly from start (world point) to the counter, which counts each one up;
    // they fly in parent (a node at the world's origin), by default the cockpit's effect node.
    void popMoneyIcon(std::uint32_t amount, const e2d::Vec2& start, e2d::Node* parent = nullptr);
    // Eggs fly from start to the counter, which counts each one up.
    void popEggIcon(std::uint32_t count, const e2d::Vec2& start);
    void playManpukuEffect();

    // The parent of the scene's windows and menus, above the bar.
    e2d::Node* getWindowNode() const;
    CCockpitLayer* getLayer() const { return layer_; }
    // The world y of the status bar's lower edge, the bottom of the top bar.
    float getBottom() const;

private:
    CBaseScene* ownerScene_ = nullptr; // not retained: the scene owns the cockpit
    CCockpitLayer* layer_ = nullptr;   // a child
};
