#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "scenes/develop/CComboUnit.h"

#include <vector>

class CDevelopmentLayer;

// Where a chef develops dishes from a basic ingredient and one or two gathered ingredients. With
// a hinted dish its hint is shown and only that dish can succeed; with an empty dish record (ID 0)
// development is free. Consumes and records nothing itself: making goes on to the cooking scene.
class CDevelopmentScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CDevelopmentScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    e2d::extension::ControlButton* closeControl() const override;
    // The hint, make and back buttons, which the development's tutorial speaks of.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    // Called once, before the scene is shown.
    void setup(const CMainCharacterData& chef, const CFoodData& dish);

    // The development tutorial: shows the first pending of the steps 4, 6 and 8; whether one was shown.
    bool checkTutorial();
    // Tells the player when nothing is left to develop with what is at hand.
    void checkAllDeveloped();
    // Asks first when free development would only make an obtained dish again; then cooking.
    void onMakeButtonPushed(const CComboUnit& combo);

    // Whether the "通知" of checkAllDeveloped is due for these book states: some dish locked and
    // none developable or hint-opened. Rainbow dishes are left out (the lucky chance alone cooks
    // them), so a shop whose ordinary dishes are all obtained stays silent.
    static bool isNothingLeftToDevelop(const std::vector<CFoodData>& dishes);

    const CMainCharacterData& getChef() const { return chef_; }
    const CFoodData& getFoodData() const { return dish_; }
    CDevelopmentLayer* getLayer() const { return mpLayer; }

private:
    CDevelopmentScene() = default;

    void goCooking(const CComboUnit& combo);

    CDevelopmentLayer* mpLayer = nullptr; // a child
    CMainCharacterData chef_;
    CFoodData dish_;
};
