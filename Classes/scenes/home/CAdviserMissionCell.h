#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseMission.h"
#include "extension/Control.h"
#include "extension/TableViewCell.h"

class CAdviserMissionCell;
class CAdviserWindow;
namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// One chef's mission in the adviser's list, from the layout "CAdviserMissionCell": the chef's
// icon, the description and either the progress, the bonus button (achieved) or "达成！" (cleared).
class CAdviserMissionCellNode : public CLytNode<CAdviserMissionCellNode>
{
public:
    static const CLytBindings<CAdviserMissionCellNode>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;
    void setup(const CMissionData& mission);
    void onBonusButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getBonusNode() const { return mpBonusNode; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Label* getProgressLabel() const { return mpProgressLabel; }

private:
    e2d::Node* mpBackground = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Node* mpBonusNode = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Label* mpProgressLabel = nullptr;
};

// A table cell holding one mission node, the adviser window (not retained) and a copy of the mission.
class CAdviserMissionCell : public e2d::extension::TableViewCell
{
public:
    static CAdviserMissionCell* create();
    bool init() override;

    void setup(const CMissionData& mission);
    // Hands the bonus to the window, then shows the row as cleared (it keeps its place).
    void collectBonus();

    void setWindow(CAdviserWindow* window) { window_ = window; }
    CAdviserMissionCellNode* getNode() const { return mpNode; }
    const CMissionData& getMission() const { return mission_; }

private:
    CAdviserMissionCell() = default;

    CAdviserMissionCellNode* mpNode = nullptr; // a child
    CAdviserWindow* window_ = nullptr;         // not retained; the window owns the table
    CMissionData mission_;
};
