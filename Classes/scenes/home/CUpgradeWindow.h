#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabaseUpgrade.h"
#include "extension/Control.h"
#include "extension/TableView.h"

#include <vector>

class CUpgradeWindow;
namespace e2d {
namespace extension {
class ControlButton;
}
} // namespace e2d

// The upgrade window's layer, from the layout "CUpgradeWindow": one row per upgrade balloon.
class CUpgradeWindowLayer : public CWindowLayer<CUpgradeWindowLayer>, public e2d::extension::TableViewDataSource
{
public:
    static constexpr float kTableHeight = 600.0f;
    static constexpr float kCellHeight = 100.0f;

    static const CLytBindings<CUpgradeWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Every row of the upgrade table, in table order.
    void setup();
    void show();
    void dismiss();
    void showButton();
    bool isShown() const { return shown_; }
    bool isOpening() const { return opening_; }

    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size cellSizeForTable(e2d::extension::TableView* table) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;

    const std::vector<CUpgradeData>& getRows() const { return rows_; }
    e2d::extension::TableView* getTableView() const { return tableView_; }

protected:
    void onOpened() override;

private:
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::TableView* tableView_ = nullptr; // a child of the panel
    std::vector<CUpgradeData> rows_;
    bool shown_ = false;
    bool opening_ = false;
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

    bool onTouchBegan(e2d::Touch* touch, e2d::Event* event) override;

    CUpgradeWindowLayer* getLayer() const { return layer_; }

private:
    CUpgradeWindow() = default;

    CUpgradeWindowLayer* layer_ = nullptr; // a child
};
