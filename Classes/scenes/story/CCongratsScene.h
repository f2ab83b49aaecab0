#pragma once

#include "common/CBaseScene.h"
#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

#include <string>

class CCharacter;
class CCongratsScene;

// The congratulations' layer, from the layout "CCongratsLayer": the hero at its placeholder,
// striking a pose every two seconds, and the next, review and share buttons.
class CCongratsLayer : public CLytLayer<CCongratsLayer>
{
public:
    static constexpr float kPoseSeconds = 2.0f;
    static constexpr int kPoseLoopTag = 1;

    static const CLytBindings<CCongratsLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    e2d::Scene* getScene() const override;
    virtual void setScene(CCongratsScene* scene) { scene_ = scene; }

    // The hero's pose, now and every two seconds.
    void startAction();
    void onNextButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onReviewButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onShareButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // The shared text, built once: the line, the store link and the tag, each ending a line.
    static const std::string& shareText();

    CCharacter* getHero() const { return hero_; }

private:
    CCongratsScene* scene_ = nullptr; // not retained; the scene owns the layer
    CCharacter* hero_ = nullptr;      // a child of the placeholder's parent
    e2d::Node* mpCharacterNode = nullptr;
};

// Shown once the story's ending has played: the hero poses, and the buttons lead on to the replay
// picture, to the store's review page and to sharing a screenshot.
class CCongratsScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CCongratsScene* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    CCongratsLayer* getLayer() const { return layer_; }
    // Set once the review button has been pushed.
    bool reviewed = false;

private:
    CCongratsScene() = default;

    CCongratsLayer* layer_ = nullptr; // a child
};
