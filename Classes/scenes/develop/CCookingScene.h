#pragma once

#include "common/CBaseScene.h"
#include "common/layer/CLytLayer.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "scenes/develop/CComboUnit.h"

class CCookingResultScene;
class CCookingScene;

// The cooking scene's layer, from the layout "CCookingLayer" (background art only): the chosen
// ingredients circle the centre and spiral into it.
class CCookingLayer : public CLytLayer<CCookingLayer>
{
public:
    static constexpr float kRadius = 250.0f;
    // Every icon is drawn this many points wide (a 32-point icon at scale 4), whatever its
    // frame's size: larger frames at scale 4 would run past the 640-point screen's edge.
    static constexpr float kIconSide = 128.0f;

    static const CLytBindings<CCookingLayer>& lytBindings() { return emptyLytBindings<CCookingLayer>(); }

    void setScene(CCookingScene* scene) { scene_ = scene; }
    e2d::Scene* getScene() const override;

    // One holder per ingredient (basic first, then the filled gathered ones), spread evenly on
    // the circle; returns the holders' count.
    int showStuffs(const CComboUnit& combo);

private:
    CCookingScene* scene_ = nullptr; // not retained: the scene owns the layer
};

// The interlude between make and the result: the ingredients orbit while the jingle plays, then
// (2 s after entering, or at a tap) a white fade to the result scene, which was prepared in setup.
class CCookingScene : public CBaseScene
{
public:
    static CCookingScene* create();
    ~CCookingScene() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // A lone gathered ingredient moves to index 0; the result scene is made and decides now.
    void setup(const CMainCharacterData& chef, const CFoodData& dish, const CComboUnit& combo);
    // Leaves once for the result scene; later calls do nothing.
    void nextScene();

    const CComboUnit& getCombo() const { return combo_; }
    CCookingResultScene* getResultScene() const { return resultScene_; }
    CCookingLayer* getLayer() const { return mpLayer; }

private:
    CCookingScene() = default;

    CCookingLayer* mpLayer = nullptr; // a child
    // Retained from setup until nextScene hands it to the transition; released here if the scene
    // goes first.
    CCookingResultScene* resultScene_ = nullptr;
    CMainCharacterData chef_;
    CFoodData dish_;
    CComboUnit combo_;
    bool leaving_ = false;
};
