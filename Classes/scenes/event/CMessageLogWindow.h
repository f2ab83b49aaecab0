#pragma once

#include "common/layer/CLytLayer.h"
#include "common/window/CWindowBase.h"
#include "extension/Control.h"
#include "extension/TableView.h"

#include <cstdint>
#include <string>
#include <vector>

class CMessageLogWindow;
namespace e2d {
class Layer;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The message log window's layer, from the layout "CMessageLogWindow": the panel (grown to the
// screen's height) holding a table of the messages, newest at the bottom, and the close button.
class CMessageLogWindowLayer : public CLytLayer<CMessageLogWindowLayer>, public e2d::extension::TableViewDataSource
{
public:
    struct LogUnit
    {
        std::string name;
        std::string text;
    };

    static constexpr float kCellHeight = 140.0f;
    // The layout is drawn for a screen of this height.
    static constexpr float kLayoutHeight = 960.0f;

    static const CLytBindings<CMessageLogWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setWindow(CMessageLogWindow* window) { window_ = window; }
    // Copies the log and shows its end.
    void setup(const std::vector<LogUnit>& log);
    // Once only.
    void show();
    void showButton();
    // Once only, while shown: the panel goes and the window is removed.
    void dismiss();
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size cellSizeForTable(e2d::extension::TableView* table) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;

    bool isShown() const { return shown_; }
    const std::vector<LogUnit>& getLog() const { return log_; }
    e2d::Layer* getPanel() const { return mpWindowLayer; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }
    e2d::extension::TableView* getTableView() const { return table_; }

private:
    CMessageLogWindow* window_ = nullptr; // not retained; the window holds this layer
    e2d::Layer* mpWindowLayer = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::TableView* table_ = nullptr; // a child of the panel
    std::vector<LogUnit> log_;
    bool shown_ = false;
};

// The LOG button's window: every message the running script has shown so far, speaker and text.
class CMessageLogWindow : public CWindowBase
{
public:
    using LogUnit = CMessageLogWindowLayer::LogUnit;

    // Autoreleased; null on failure (the layout cannot be loaded).
    static CMessageLogWindow* create();
    bool init() override;

    void setup(const std::vector<LogUnit>& log);
    void show();
    e2d::extension::ControlButton* closeControl() const override { return layer_->getCloseButton(); }

    CMessageLogWindowLayer* getLayer() const { return layer_; }

private:
    CMessageLogWindow() = default;

    CMessageLogWindowLayer* layer_ = nullptr; // a child
};
