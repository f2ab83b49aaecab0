#pragma once

#include "common/CBaseScene.h"
#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

namespace e2d {
class Label;
}

// The status screen's content, from the layout "CStatusLayer": nine figures read once when the
// layout is loaded, and the back button to a new home scene.
class CStatusLayer : public CLytLayer<CStatusLayer>
{
public:
    static const CLytBindings<CStatusLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    e2d::Scene* getScene() const override { return scene_; }
    virtual void setScene(CBaseScene* scene) { scene_ = scene; }

    void onBackButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getRankLabel() const { return mpRankLabel; }
    e2d::Label* getStaminaLabel() const { return mpStaminaLabel; }
    e2d::Label* getFeverLabel() const { return mpFeverLabel; }
    e2d::Label* getQuestLabel() const { return mpQuestLabel; }
    e2d::Label* getSellLabel() const { return mpSellLabel; }
    e2d::Label* getEatLabel() const { return mpEatLabel; }
    e2d::Label* getSalesLabel() const { return mpSalesLabel; }
    e2d::Label* getVisitorLabel() const { return mpVisitorLabel; }
    e2d::extension::ControlButton* getBackButton() const { return mpBackButton; }

private:
    CBaseScene* scene_ = nullptr; // not retained; the scene owns the layer
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpRankLabel = nullptr;
    e2d::Label* mpStaminaLabel = nullptr;
    e2d::Label* mpFeverLabel = nullptr;
    e2d::Label* mpQuestLabel = nullptr;
    e2d::Label* mpSellLabel = nullptr;
    e2d::Label* mpEatLabel = nullptr;
    e2d::Label* mpSalesLabel = nullptr;
    e2d::Label* mpVisitorLabel = nullptr;
    e2d::extension::ControlButton* mpBackButton = nullptr;
};

// The player's lifetime record: name, rank, maximum stamina and the market's running totals.
class CStatusScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CStatusScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    e2d::extension::ControlButton* closeControl() const override;

    CStatusLayer* getLayer() const { return layer_; }

private:
    CStatusScene() = default;

    CStatusLayer* layer_ = nullptr; // a child
};
