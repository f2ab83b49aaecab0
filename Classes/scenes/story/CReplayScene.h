#pragma once

#include "common/CBaseScene.h"
#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

// The replay picture's layer, from the layout "CReplayLayer": Julie's true form at the adviser
// placeholder, the six chefs at theirs (the placeholders hidden), and the button back home.
class CReplayLayer : public CLytLayer<CReplayLayer>
{
public:
    static const CLytBindings<CReplayLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    e2d::Scene* getScene() const override { return scene_; }
    virtual void setScene(CBaseScene* scene) { scene_ = scene; }

    void onNextButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getAdviserNode() const { return mpAdviserNode; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }

private:
    CBaseScene* scene_ = nullptr; // not retained; the scene owns the layer
    e2d::Node* mpAdviserNode = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
};

// The still picture after the congratulations: Julie's true form among the six chefs, and the way
// back to the market home, where play goes on.
class CReplayScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CReplayScene* create();
    bool init() override;

    CReplayLayer* getLayer() const { return layer_; }

private:
    CReplayScene() = default;

    CReplayLayer* layer_ = nullptr; // a child
};
