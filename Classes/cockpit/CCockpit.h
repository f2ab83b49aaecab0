#pragma once

#include "scene/Node.h"

class CBaseScene;

// The status bar at the top of the scenes that ask for one, and the node under which their
// windows open.
// TODO: the layout-backed bar (money, eggs, stamina, fullness gauge) and the pop effects; until
// the layout reader is in, the cockpit is its window node and counts its refreshes.
class CCockpit : public e2d::Node
{
public:
    // Autoreleased; null on failure.
    static CCockpit* create();
    bool init() override;

    virtual CBaseScene* getOwnerScene() const { return ownerScene_; }
    virtual void setOwnerScene(CBaseScene* scene) { ownerScene_ = scene; }

    // Puts the bar at the top edge of the screen.
    void placeAtTop();
    void refreshAll();
    // The stamina, its maximum and the time until it is full.
    void refreshStamina();
    void refreshManpuku();
    // The parent of the scene's windows and menus.
    e2d::Node* getWindowNode() const { return windowNode_; }

    int getRefreshAllCount() const { return refreshAllCount_; }
    int getRefreshStaminaCount() const { return refreshStaminaCount_; }

private:
    CBaseScene* ownerScene_ = nullptr; // not retained: the scene owns the cockpit
    e2d::Node* windowNode_ = nullptr;  // a child
    int refreshAllCount_ = 0;
    int refreshStaminaCount_ = 0;
};
