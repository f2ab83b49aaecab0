#pragma once

#include "common/CBaseScene.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "scenes/develop/CComboUnit.h"

#include <functional>
#include <vector>

class CCookingResultLayer;

// The end of a development: decides what the combination made (success, failure, or after a
// failure's lucky chance the shop's rainbow dish), presents it, lets the player share a success
// and records it, then pops back to the scene that opened the development.
class CCookingResultScene : public CBaseScene
{
public:
    // A failure brings the lucky chance certainly after this many failures without one.
    static constexpr std::uint32_t kForcedChanceCount = 10;
    static constexpr float kChanceProbability = 0.1f;

    static CCookingResultScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // The dish's card (its name and text), which a tutorial's text speaks of: under another window
    // (the share's notice, a shorter panel) the text's last line would peek out cut below it.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    // Decides the outcome; the cooking scene calls it right after create.
    void setup(const CMainCharacterData& chef, const CFoodData& dish, const CComboUnit& combo);

    void onNextButtonPushed();
    // Shares the made dish with a fresh screenshot; done runs once the picture is taken.
    void onTwitterButtonPushed(std::function<void()> done);
    void challengeLuckyChance();
    // Records the made dish as cooked once (nothing for the failed dish, nothing when the scene
    // has recorded a dish already: a lucky chance records the rainbow dish as it comes).
    void saveResult();

    // Whether a failure brings the lucky chance: the count of failures since the last one is
    // above 9, or the draw (uniform in [0, 1]) is at most 0.1.
    static bool isLuckyChance(std::uint32_t failures, float draw);

    const CFoodData& getMadeFood() const { return made_; }
    const CComboUnit& getCombo() const { return combo_; }
    CCookingResultLayer* getLayer() const { return mpLayer; }

private:
    CCookingResultScene() = default;

    void talk(const std::vector<std::pair<std::string, std::string>>& lines, std::function<void()> onClose);
    void popWithFade(const e2d::Color3B& colour);
    void record(const CFoodData& dish);

    CCookingResultLayer* mpLayer = nullptr; // a child
    CMainCharacterData chef_;
    CFoodData dish_;
    CComboUnit combo_;
    CFoodData made_;
    bool recorded_ = false;
};
