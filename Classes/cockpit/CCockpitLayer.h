#pragma once

#include "common/layer/CLytLayer.h"

#include <cstdint>

class CCockpit;
namespace e2d {
class Label;
} // namespace e2d

// The cockpit's layer, from the layout "CCockpitLayer": the status bar with money, gold eggs,
// stamina with its timer and the fullness gauge, the node the money icons fly in, and the node
// the scene's windows open under. The counters never show more than the save holds; money counts
// up over one second when it is added animated.
class CCockpitLayer : public CLytLayer<CCockpitLayer>
{
public:
    static const CLytBindings<CCockpitLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Shows m, clamped to the saved money, with commas and "G"; ends any count-up's display.
    void setMoney(std::uint32_t money);
    // Shows e, clamped to the saved eggs.
    void setEgg(std::uint32_t eggs);
    void setStamina(std::uint32_t stamina, std::uint32_t maximum);
    // The time until stamina is full; the label is hidden at 0.
    void setStaminaTime(std::uint32_t seconds);
    // Two points per gauge sprite: full, half or hidden.
    void setManpuku(std::uint32_t points);
    // While fullness is active (seconds not 0) the effect label shows and the timer takes its colour.
    void setManpukuEffect(std::uint32_t seconds);
    // Adds to the money shown; animated, it counts up over one second to at most the saved money.
    void addMoney(std::uint32_t amount, bool animated);
    // The count-up step, scheduled every frame while it runs; dt in seconds.
    void updateMoney(float dt);
    // The effect label swells and settles (0.2 s).
    void playManpukuEffect();

    e2d::Node* getStatusBarNode() const { return mpStatusBarNode; }
    e2d::Node* getEffectNode() const { return mpEffectNode; }
    e2d::Node* getWindowNode() const { return mpWindowNode; }
    e2d::Node* getManpukuNode() const { return mpManpukuNode; }
    e2d::Label* getMoneyLabel() const { return mpMoneyLabel; }
    e2d::Label* getEggLabel() const { return mpEggLabel; }
    e2d::Label* getStaminaLabel() const { return mpStaminaLabel; }
    e2d::Label* getStaminaMaxLabel() const { return mpStaminaMaxLabel; }
    e2d::Label* getTimeLabel() const { return mpTimeLabel; }
    e2d::Label* getManpukuEffectLabel() const { return mpManpukuEffectLabel; }
    std::uint32_t getEggShown() const { return eggShown; }
    std::uint32_t getMoneyTo() const { return moneyTo; }

private:
    void showMoneyText(std::uint32_t money);

    e2d::Node* mpStatusBarNode = nullptr;
    e2d::Node* mpEffectNode = nullptr;
    e2d::Node* mpWindowNode = nullptr;
    e2d::Label* mpStaminaLabel = nullptr;
    e2d::Label* mpStaminaMaxLabel = nullptr;
    e2d::Label* mpTimeLabel = nullptr;
    e2d::Node* mpManpukuNode = nullptr;
    e2d::Label* mpManpukuEffectLabel = nullptr;
    e2d::Label* mpMoneyLabel = nullptr;
    e2d::Label* mpEggLabel = nullptr;
    std::uint32_t eggShown = 0;
    std::uint32_t moneyFrom = 0;
    std::uint32_t moneyTo = 0;
    float moneyProgress = 0.0f;
};
