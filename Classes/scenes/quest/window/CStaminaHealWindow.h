#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "extension/Control.h"

#include <cstdint>
#include <functional>

class CStaminaHealWindowLayer;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// Trades gold eggs for stamina: the maximum option refills it, the minimum option restores a
// multiple of 5 points. Each asks for confirmation; the charge is worked out again then. A touch
// outside the panel closes it.
class CStaminaHealWindow : public CWindowBase
{
public:
    enum class Kind : std::uint32_t
    {
        // From the stamina heal button: the minimum option restores 5 points.
        Recover = 0,
        // A departure or a continue lacks stamina: the minimum option covers what is missing.
        Shortage = 1,
    };

    static CStaminaHealWindow* create();
    bool init() override;

    // With autoUpdate the offer follows the stamina the clock restores, once a second.
    void setup(Kind kind, std::uint32_t neededStamina, bool autoUpdate);
    // Runs after a confirmed heal, before the window closes.
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    void show();
    void updateParameters();
    // Eggs for a refill: floor((max − stamina) / 5), at least 1 when anything is missing.
    std::uint32_t getMaxHealCost() const;
    // Eggs for the minimum option, which restores 5 points per egg.
    std::uint32_t getMinHealCost() const;
    void onMaxButtonPushed();
    void onMinButtonPushed();
    void close();

    e2d::extension::ControlButton* closeControl() const override;
    void onTapOutside() override;

    CStaminaHealWindowLayer* getLayer() const { return mpLayer; }
    Kind getKind() const { return kind_; }
    std::uint32_t getNeededStamina() const { return neededStamina_; }

private:
    CStaminaHealWindow() = default;

    // The confirmation of an option; heal runs on "回复".
    void confirm(const char* text, std::function<void()> heal);
    // The analytics label of the kind; null for another kind.
    const char* kindLabel() const;
    void finishHeal();

    CStaminaHealWindowLayer* mpLayer = nullptr; // a child
    Kind kind_ = Kind::Recover;
    std::uint32_t neededStamina_ = 0;
    std::function<void()> callback_;
};

// The stamina heal window's layer, from the layout "CStaminaHealWindow".
class CStaminaHealWindowLayer : public CWindowLayer<CStaminaHealWindowLayer>
{
public:
    static const CLytBindings<CStaminaHealWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Titles by kind, the costs and values, which buttons are enabled, the red cost font when the
    // eggs do not reach a cost, and the highlight beside the better deal.
    void updateParameters(CStaminaHealWindow::Kind kind, std::uint32_t minCost, std::uint32_t minValue,
                          std::uint32_t maxCost, std::uint32_t maxValue);
    void show();
    void dismiss();
    void showButton();

    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onMaxButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onMinButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Label* getTitleLabel() const { return mpTitleLabel; }
    e2d::Label* getMaxCostLabel() const { return mpMaxCostLabel; }
    e2d::Label* getMaxValueLabel() const { return mpMaxValueLabel; }
    e2d::Label* getMinTitleLabel() const { return mpMinTitleLabel; }
    e2d::Label* getMinCostLabel() const { return mpMinCostLabel; }
    e2d::Label* getMinValueLabel() const { return mpMinValueLabel; }
    e2d::Label* getMaxPopLabel() const { return mpMaxPopLabel; }
    e2d::extension::ControlButton* getMaxButton() const { return mpMaxButton; }
    e2d::extension::ControlButton* getMinButton() const { return mpMinButton; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CStaminaHealWindow* ownerWindow() const;

    e2d::Label* mpTitleLabel = nullptr;
    e2d::Label* mpMaxCostLabel = nullptr;
    e2d::Label* mpMaxValueLabel = nullptr;
    e2d::Label* mpMinTitleLabel = nullptr;
    e2d::Label* mpMinCostLabel = nullptr;
    e2d::Label* mpMinValueLabel = nullptr;
    e2d::Label* mpMaxPopLabel = nullptr;
    e2d::extension::ControlButton* mpMaxButton = nullptr;
    e2d::extension::ControlButton* mpMinButton = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    bool opening_ = false;
};
