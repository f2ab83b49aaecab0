#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseMainCharacter.h"
#include "extension/Control.h"
#include "extension/TableView.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDungeonLevelSelectWindow;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The level select window's layer, from the layout "CDungeonLevelSelectWindow": the levels of one
// chef's dungeon in a table, the chef's dungeon name and category icon, and arrows to the next and
// previous open shop's chef.
class CDungeonLevelSelectWindowLayer : public CWindowLayer<CDungeonLevelSelectWindowLayer>,
                                       public e2d::extension::TableViewDataSource,
                                       public e2d::extension::TableViewDelegate
{
public:
    static constexpr float kTableHeight = 360.0f;
    static constexpr float kCellHeight = 180.0f;

    static const CLytBindings<CDungeonLevelSelectWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Lists the levels of the chef's dungeon.
    void setup(const CMainCharacterData& chef);
    void show();
    void dismiss();
    void showButton();
    // Tutorial 16: the close button is disabled and the arrow points at the first level.
    void tutorialControl();

    void onRightButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onLeftButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size tableCellSizeForIndex(e2d::extension::TableView* table, std::int64_t index) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;
    void tableCellTouched(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;
    void tableCellHighlight(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;
    void tableCellUnhighlight(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;

    const std::vector<CDungeonData>& getLevels() const { return levels_; }
    e2d::extension::TableView* getTableView() const { return mpTableView; }
    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Node* getRightNode() const { return mpRightNode; }
    e2d::Node* getLeftNode() const { return mpLeftNode; }
    e2d::Sprite* getCategoryIcon() const { return mpCategoryIcon; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CDungeonLevelSelectWindow* ownerWindow() const;

    e2d::Label* mpNameLabel = nullptr;
    e2d::Node* mpRightNode = nullptr;
    e2d::Node* mpLeftNode = nullptr;
    e2d::Sprite* mpCategoryIcon = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::TableView* mpTableView = nullptr; // a child of the panel
    std::vector<CDungeonData> levels_;
    bool opening_ = false;
};

// Lists one chef's dungeon levels; a tap on an open level hands it to the selection callback and
// the window stays open under the windows the check opens. A touch outside the panel closes it
// once the opening tutorial is completed.
class CDungeonLevelSelectWindow : public CWindowBase
{
public:
    static CDungeonLevelSelectWindow* create();
    bool init() override;

    void setup(const CMainCharacterData& chef);
    void setCallback(std::function<void(const CDungeonData&)> callback) { callback_ = std::move(callback); }
    void show();
    // The shown step: the close button, then tutorial 16.
    void onWindowShown();
    void onLevelSelected(const CDungeonData& level);
    // To the chef of the next (previous) open shop, wrapping round.
    void onRightButtonPushed();
    void onLeftButtonPushed();
    // With the click sound, only while shown.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;
    // The chef arrows stand out past the panel's sides: a narrower window opened over this one
    // (the heal and food windows of the check) would leave slivers of them.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    CDungeonLevelSelectWindowLayer* getLayer() const { return mpLayer; }
    ShopCategory getShopCategory() const { return category_; }

private:
    CDungeonLevelSelectWindow() = default;

    void switchTo(std::uint32_t shopId);

    CDungeonLevelSelectWindowLayer* mpLayer = nullptr; // a child
    ShopCategory category_ = 0;
    std::function<void(const CDungeonData&)> callback_;
};
