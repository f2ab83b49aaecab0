#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabasePunyon.h"
#include "extension/Control.h"
#include "extension/TableView.h"

#include <cstdint>
#include <vector>

class CPunyonListWindow;
namespace e2d::extension {
class ControlButton;
}

// The punyon list's layer, from the layout "CPunyonListWindow", and its table's data source: the
// punyons of one dungeon kind, one cell each.
class CPunyonListWindowLayer : public CWindowLayer<CPunyonListWindowLayer>, public e2d::extension::TableViewDataSource
{
public:
    static constexpr float kTableHeight = 420.0f;
    static constexpr float kCellHeight = 120.0f;

    static const CLytBindings<CPunyonListWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup(std::uint32_t dungeonKind);
    void show();
    void dismiss();

    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size cellSizeForTable(e2d::extension::TableView* table) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;

    const std::vector<CPunyonData>& getPunyons() const { return punyons_; }
    e2d::extension::TableView* getTableView() const { return mpTableView; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CPunyonListWindow* ownerWindow() const;

    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::TableView* mpTableView = nullptr; // a child of the panel
    std::vector<CPunyonData> punyons_;
    float closeButtonX_ = 0.0f;
    bool opening_ = false;
    bool opened_ = false;
};

// The punyons of the first dungeon kind, opened from the book window. Any touch outside the panel
// closes it.
class CPunyonListWindow : public CWindowBase
{
public:
    static CPunyonListWindow* create();
    bool init() override;

    void setup();
    void show();
    // With the click sound, once shown.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;

    CPunyonListWindowLayer* getLayer() const { return mpLayer; }

private:
    CPunyonListWindow() = default;

    CPunyonListWindowLayer* mpLayer = nullptr; // a child
};
