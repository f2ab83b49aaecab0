#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "extension/Control.h"

#include <functional>

class CCookingResultScene;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The cooking result's presentation, from the layout "CCookingResultLayer": the made dish with
// its number, name, text and rarity stars, the success glow or the failure smoke, the tasting
// character, and the lucky chance's fades and rainbow sparks. It decides nothing: its two buttons
// report to the scene.
class CCookingResultLayer : public CLytLayer<CCookingResultLayer>
{
public:
    enum Result : int
    {
        kResultSuccess = 0,
        kResultFailure = 1,
    };
    static constexpr int kSmokeCount = 5;
    static constexpr int kSparkCount = 20;
    static constexpr float kStarSpacing = 80.0f;

    static const CLytBindings<CCookingResultLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setScene(CCookingResultScene* scene) { scene_ = scene; }
    e2d::Scene* getScene() const override;

    // Prepares everything hidden; a second call clears the old smoke, dish effect and stars.
    void setup(Result result, const CFoodData& food, const CMainCharacterData& chef);
    // Lifts the button group into the scene above every later effect.
    void attachUIToCockpit();
    void showFood();
    void showFoodEffect();
    void prepareToTalk(const CMainCharacterData& chef, std::function<void()> then);
    void showTastingEffect();
    void playTastingMotionNormal(std::function<void()> then);
    // Hides the buttons and fades to black over 1.5 s, then runs then.
    void showDummyFade(std::function<void()> then);
    void showRainbowEffect();
    // White in (after 1 s, over 2.4 s), atFull, white out over 1 s, atEnd.
    void showWhiteFade(std::function<void()> atFull, std::function<void()> atEnd);

    void onNextButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onTwitterButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // The tasting particle file for a rarity: 1 below 2, 2 below 4, else 3.
    static std::string tastingFileForRarity(std::uint32_t rarity);
    // The twenty sparks' directions: three sweeps of a 72-degree fan from 234 degrees, downwards.
    static e2d::Vec2 sparkDirection(int index);

    Result getResult() const { return result_; }
    const CFoodData& getFood() const { return food_; }
    e2d::Sprite* getFoodEffect() const { return foodEffect_; }
    e2d::Sprite* getBackground() const { return mpBackground; }
    e2d::Sprite* getSuccessEffectImage() const { return mpSuccessEffectImage; }
    e2d::Sprite* getCharacterImage() const { return mpCharacterImage; }
    e2d::Node* getFoodNode() const { return mpFoodNode; }
    e2d::Sprite* getFoodImage() const { return mpFoodImage; }
    e2d::Node* getDetailNode() const { return mpDetailNode; }
    e2d::Node* getTextNode() const { return mpTextNode; }
    e2d::Label* getNoLabel() const { return mpNoLabel; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Node* getRareNode() const { return mpRareNode; }
    e2d::Node* getUINode() const { return mpUINode; }
    e2d::extension::ControlButton* getNextButton() const { return mpNextButton; }
    e2d::extension::ControlButton* getTwitterButton() const { return mpTwitterButton; }
    e2d::Node* getSmokeNode() const;

private:
    CCookingResultScene* scene_ = nullptr; // not retained: the scene owns the layer
    e2d::Sprite* mpBackground = nullptr;
    e2d::Sprite* mpSuccessEffectImage = nullptr;
    e2d::Sprite* mpCharacterImage = nullptr;
    e2d::Node* mpFoodNode = nullptr;
    e2d::Sprite* mpFoodImage = nullptr;
    e2d::Node* mpDetailNode = nullptr;
    e2d::Node* mpTextNode = nullptr;
    e2d::Label* mpNoLabel = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Node* mpRareNode = nullptr;
    e2d::Node* mpUINode = nullptr;
    e2d::extension::ControlButton* mpNextButton = nullptr;
    e2d::extension::ControlButton* mpTwitterButton = nullptr;
    Result result_ = kResultFailure;
    CFoodData food_;
    e2d::Sprite* foodEffect_ = nullptr; // a child of mpFoodImage; forgotten by setup
    float characterY_ = 0.0f;
    bool characterYKnown_ = false;
    float nextButtonX_ = 0.0f; // the layout's, beside the share button
};
