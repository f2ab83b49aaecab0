#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseUpgrade.h"
#include "extension/Control.h"
#include "extension/TableViewCell.h"

#include <functional>

namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// One upgrade balloon of the list, from the layout "CUpgradeCell": its icon, name and level,
// description, the price of the next level and the button that buys it.
class CUpgradeNode : public CLytNode<CUpgradeNode>
{
public:
    static const CLytBindings<CUpgradeNode>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;
    void setup(const CUpgradeData& data);
    void onLevelUpButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Label* getUpgradeLabel() const { return mpUpgradeLabel; }
    e2d::Label* getCostLabel() const { return mpCostLabel; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::extension::ControlButton* getLevelUpButton() const { return mpLevelUpButton; }
    // The bitmap font the price is drawn in: the plain one when the player can pay, else the red one.
    const std::string& getCostFont() const { return costFont_; }

private:
    void setCostFont(const char* font);

    e2d::Node* mpBackground = nullptr;
    e2d::Node* mpCover = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Label* mpUpgradeLabel = nullptr;
    e2d::Label* mpCostLabel = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::extension::ControlButton* mpLevelUpButton = nullptr;
    std::string costFont_;
};

// A table cell holding one upgrade node and a copy of its row; onLevelUp runs after a purchase.
class CUpgradeCell : public e2d::extension::TableViewCell
{
public:
    static CUpgradeCell* create();
    bool init() override;

    void setup(const CUpgradeData& data);
    // Buys the next level when the player can pay it.
    void levelUp();

    CUpgradeNode* getNode() const { return mpNode; }
    const CUpgradeData& getData() const { return data_; }

    std::function<void()> onLevelUp;

private:
    CUpgradeCell() = default;

    CUpgradeNode* mpNode = nullptr; // a child
    CUpgradeData data_;
};
