#pragma once

#include "common/tutorial/CTutorialText.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "extension/Control.h"

#include <cstdint>
#include <functional>
#include <string>

class CFoodSelectWindow;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The food select window's layer, from the layout "CFoodSelectWindow": the level's name, the
// player, the food the chef favours today, the chosen food with its two bonus labels, and the food
// and start buttons.
class CFoodSelectWindowLayer : public CWindowLayer<CFoodSelectWindowLayer>
{
public:
    static constexpr float kMessageLineHeight = 35.0f;
    static constexpr float kPromptLineHeight = 34.0f;

    static const CLytBindings<CFoodSelectWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;
    void onEnter() override;

    void setup(const CDungeonData& level);
    // Shows the food and which bonuses it earns, side by side under the food button (one alone
    // centred there); start is enabled.
    void setFood(const CFoodData& food);
    // The chef's taste word of today, then the category word of the level's dungeon.
    static std::string getBonusFoodMessage(std::uint32_t dungeonId);
    void show();
    void dismiss();
    void showButton();
    // Tutorial 17 points at the food button; 20 at the start button, with the food button disabled.
    void tutorialControl(CTutorialText::Tutorial tutorial);

    void onFoodButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onStartButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    const CDungeonData& getLevel() const { return level_; }
    const CMainCharacterData& getChef() const { return chef_; }
    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }
    e2d::Node* getPlayer() const { return player_; }
    e2d::Label* getMessageLabel() const { return mpMessageLabel; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getCategoryBonusLabel() const { return mpCategoryBonusLabel; }
    e2d::Label* getTasteBonusLabel() const { return mpTasteBonusLabel; }
    e2d::Sprite* getFoodImage() const { return mpFoodImage; }
    e2d::extension::ControlButton* getFoodButton() const { return mpFoodButton; }
    e2d::extension::ControlButton* getStartButton() const { return mpStartButton; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CFoodSelectWindow* ownerWindow() const;

    e2d::Node* mpCharacterNode = nullptr;
    e2d::Label* mpMessageLabel = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpCategoryBonusLabel = nullptr;
    e2d::Label* mpTasteBonusLabel = nullptr;
    e2d::Sprite* mpFoodImage = nullptr;
    e2d::extension::ControlButton* mpFoodButton = nullptr;
    e2d::extension::ControlButton* mpStartButton = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::Node* player_ = nullptr; // a child of the placeholder's parent
    // The bonus labels' places side by side under the food button, from the layout.
    float categoryBonusX_ = 0.0f;
    float tasteBonusX_ = 0.0f;
    CDungeonData level_;
    CMainCharacterData chef_;
    bool opening_ = false;
};

// The last step before a departure: the player picks the food to take from the cook menu and
// presses start. With nothing to take the player says so and the world-tree leaf is taken. A touch
// outside the panel closes it once the opening tutorial is completed.
class CFoodSelectWindow : public CWindowBase
{
public:
    static CFoodSelectWindow* create();
    bool init() override;

    void setup(const CDungeonData& level);
    void setCallback(std::function<void(const CDungeonData&, const CFoodData&)> callback)
    {
        callback_ = std::move(callback);
    }
    void show();
    // The shown step: the close button, the out-of-food talk when nothing can be taken, tutorials.
    void onWindowShown();
    void onFoodButtonPushed();
    // Hands the level and the chosen food to the start callback; the scene change removes the window.
    void onStartButtonPushed();
    void close();
    void checkTutorial();

    // The chosen dish, as the cook menu or the out-of-food talk picks it.
    void selectFood(const CFoodData& food);

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;
    // Under a talk's speaker the food box and the start button wait out of sight: the speaker
    // would cut them.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    CFoodSelectWindowLayer* getLayer() const { return mpLayer; }
    const CFoodData& getFood() const { return food_; }
    const CDungeonData& getLevel() const { return level_; }

private:
    CFoodSelectWindow() = default;
    void setStartButtonShown(bool shown);

    CFoodSelectWindowLayer* mpLayer = nullptr; // a child
    std::function<void(const CDungeonData&, const CFoodData&)> callback_;
    CDungeonData level_;
    CFoodData food_;
};
