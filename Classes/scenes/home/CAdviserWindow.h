#pragma once

#include "common/window/CWindowBase.h"
#include "data/CDatabaseMission.h"
#include "extension/Control.h"
#include "extension/TableView.h"
#include "scenes/home/CHomeWindowLayer.h"

#include <vector>

class CAdviserWindow;
class CBaseScene;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The adviser window's layer, from the layout "CAdviserWindow": the market's rank with the way to
// the next funds target (below the final rank) or the ending replay (from it), and the list of the
// open chefs' next missions, achieved ones first.
class CAdviserWindowLayer : public CHomeWindowLayer<CAdviserWindowLayer>, public e2d::extension::TableViewDataSource
{
public:
    static constexpr float kTableHeight = 360.0f;
    static constexpr float kCellHeight = 88.0f;

    static const CLytBindings<CAdviserWindowLayer>& lytBindings();
    CAdviserWindowLayer();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup();
    void setupMissions();

    void onEndingButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size cellSizeForTable(e2d::extension::TableView* table) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;

    const std::vector<CMissionData>& getMissions() const { return missions_; }
    e2d::extension::TableView* getTableView() const { return tableView_; }
    e2d::Node* getNextNode() const { return mpNextNode; }
    e2d::Node* getEndingNode() const { return mpEndingNode; }
    e2d::Node* getEndingNew() const { return mpEndingNew; }
    e2d::Node* getMissionCompleteNode() const { return mpMissionCompleteNode; }
    e2d::Label* getRankLabel() const { return mpRankLabel; }
    e2d::Label* getMoneyLabel() const { return mpMoneyLabel; }

private:
    CAdviserWindow* ownerWindow() const;

    e2d::Node* mpNextNode = nullptr;
    e2d::Node* mpEndingNode = nullptr;
    e2d::Node* mpEndingNew = nullptr;
    e2d::Node* mpMissionCompleteNode = nullptr;
    e2d::Label* mpRankLabel = nullptr;
    e2d::Label* mpMoneyLabel = nullptr;
    e2d::extension::TableView* tableView_ = nullptr; // a child of the panel
    std::vector<CMissionData> missions_;
};

// The adviser's window, opened from the home square under the cockpit's window node. A touch
// outside the panel closes it once it has opened.
class CAdviserWindow : public CWindowBase
{
public:
    static CAdviserWindow* create();
    bool init() override;

    virtual CBaseScene* getOwnerScene() const { return ownerScene_; }
    virtual void setOwnerScene(CBaseScene* scene) { ownerScene_ = scene; }

    void setup();
    void show();
    void close();
    // One gold egg for the achieved mission, flying from the point; only while the window is shown.
    void collectMissionBonus(const CMissionData& mission, const e2d::Vec2& from);
    // Asks whether to replay the ending.
    void onEndingButtonPushed();
    // Replays the ending: the first story of the final rank (logged, nothing changed when there is none).
    static void replayEnding();

    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;

    CAdviserWindowLayer* getLayer() const { return layer_; }

private:
    CAdviserWindow() = default;

    CAdviserWindowLayer* layer_ = nullptr; // a child
    CBaseScene* ownerScene_ = nullptr;     // not retained
};
