#pragma once

#include "common/window/CWindowBase.h"
#include "data/CDatabaseUpgrade.h"
#include "extension/Control.h"
#include "extension/TableView.h"
#include "scenes/home/CHomeWindowLayer.h"

#include <vector>

class CUpgradeWindow;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The upgrade window's layer, from the layout "CUpgradeWindow": one row per upgrade balloon.
class CUpgradeWindowLayer : public CHomeWindowLayer<CUpgradeWindowLayer>, public e2d::extension::TableViewDataSource
{
public:
    static constexpr float kTableHeight = 600.0f;
    static constexpr float kCellHeight = 100.0f;

    static const CLytBindings<CUpgradeWindowLayer>& lytBindings();
    CUpgradeWindowLayer();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Every row of the upgrade table, in table order.
    void setup();

    e2d::Size cellSizeForTable(e2d::extension::TableView* table) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;

    const std::vector<CUpgradeData>& getRows() const { return rows_; }
    e2d::extension::TableView* getTableView() const { return tableView_; }
    // The player's money on the title plate: the window covers the status bar's.
    e2d::Label* getMoneyLabel() const { return moneyLabel_; }
    void refreshMoney();

private:
    e2d::extension::TableView* tableView_ = nullptr; // a child of the panel
    e2d::Label* moneyLabel_ = nullptr;               // a child of the panel
    std::vector<CUpgradeData> rows_;
};

// The list of the market's upgrade balloons, bought level by level with money; opened from the
// main menu under the cockpit's window node. A touch outside the panel closes it.
class CUpgradeWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static CUpgradeWindow* create();
    bool init() override;

    void show();
    // With the click sound, once the window has opened; nothing before.
    void close();
    // True from show until the window starts closing.
    bool isShown() const;

    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }
    void onTapOutside() override;

    CUpgradeWindowLayer* getLayer() const { return layer_; }

private:
    CUpgradeWindow() = default;

    CUpgradeWindowLayer* layer_ = nullptr; // a child
};
