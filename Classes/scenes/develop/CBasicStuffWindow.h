#pragma once

#include "common/CommonDefines.h"
#include "common/tutorial/CTutorialText.h"
#include "scenes/develop/CStuffWindowBase.h"
#include "data/CDatabaseBasicStuff.h"
#include "extension/TableView.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <vector>

class CBasicStuffWindow;
namespace e2d {
class Label;
}

// The basic-ingredient window's layer, from the layout "CBasicStuffWindow": the chef's name and
// friendship marks (mpFriendshipNode's children tagged 0 to 9) over the list of the shop's basic
// ingredients, in table order.
class CBasicStuffWindowLayer : public CShopWindowLayer<CBasicStuffWindowLayer>,
                               public e2d::extension::TableViewDataSource,
                               public e2d::extension::TableViewDelegate
{
public:
    static constexpr float kTableHeight = 570.0f;
    static constexpr float kCellHeight = 140.0f;

    static const CLytBindings<CBasicStuffWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup(ShopCategory category);
    // Keeps the close button disabled and points at the first row.
    void tutorialControl();

    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size tableCellSizeForIndex(e2d::extension::TableView* table, std::int64_t index) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;
    void tableCellTouched(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;
    void tableCellHighlight(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;
    void tableCellUnhighlight(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;
    void scrollViewDidScroll(e2d::extension::ScrollView*) override {}
    void scrollViewDidZoom(e2d::extension::ScrollView*) override {}

    const std::vector<CBasicStuffData>& getStuffs() const { return stuffs_; }
    e2d::extension::TableView* getTableView() const { return mpTableView; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Node* getFriendshipNode() const { return mpFriendshipNode; }

protected:
    void onShown() override;

private:
    e2d::Label* mpNameLabel = nullptr;
    e2d::Node* mpFriendshipNode = nullptr;
    e2d::extension::TableView* mpTableView = nullptr; // a child of the panel
    std::vector<CBasicStuffData> stuffs_;
};

// Lists one shop's basic ingredients for a development; an ingredient whose friendship condition
// is above the chef's level is locked. Closes after a pick, by its button, or by a touch outside
// the panel once the opening tutorial is over.
class CBasicStuffWindow : public CStuffWindowBase<CBasicStuffWindowLayer, CBasicStuffData>
{
public:
    static CBasicStuffWindow* create();
    bool init() override;

    void setup(ShopCategory category) { mpLayer->setup(category); }
    // The end of the show animation: the close button, then tutorial 5.
    void onWindowShown();

private:
    CBasicStuffWindow() = default;
};
