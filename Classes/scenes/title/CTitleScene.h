#pragma once

#include "common/CBaseScene.h"

#include <cstdint>
#include <string>
#include <vector>

class CTitleLayer;

// The title: logo, start button, the news of the information file and the hidden ten-tap bonus;
// start leads to the opening story or to the home scene.
class CTitleScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CTitleScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    void onStartButtonPushed();
    void onSecretButtonPushed();
    // Asks the support server for the information file; the news is shown once per number.
    void checkInformation();
    // What the information reply does (the running scene must still be a title scene).
    static void onInformation(std::uint32_t number, const std::string& title, const std::vector<std::string>& pages,
                              const std::string& action, const std::string& url);
    // Raises the stamina maximum to what the obtained bonuses give, once per save.
    static void recomputeStaminaMax();

    CTitleLayer* getLayer() const { return layer_; }
    std::uint32_t getSecretTapCount() const { return secretTapCount_; }

private:
    CTitleScene() = default;

    CTitleLayer* layer_ = nullptr; // a child
    std::uint32_t secretTapCount_ = 0;
};
