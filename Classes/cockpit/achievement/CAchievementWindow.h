#pragma once

#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "data/CDatabaseAchievement.h"
#include "extension/Control.h"
#include "extension/TableView.h"

#include <cstdint>
#include <string>
#include <vector>

class CAchievementWindow;
namespace e2d {
class Label;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The achievement window's layer, from the layout "CAchievementWindow": the panel with the list
// of achievements in a table, three tabs (all, cleared, not cleared; a tab's tag is its kind), the
// progress text and the close button. Touches on the panel are taken here; touches outside it go
// on to the window, which closes. A secret achievement is listed only once cleared.
class CAchievementWindowLayer : public CWindowLayer<CAchievementWindowLayer>, public e2d::extension::TableViewDataSource
{
public:
    enum Kind : std::uint32_t
    {
        kKindAll = 1,
        kKindCleared = 2,
        kKindUncleared = 3,
    };
    static constexpr float kTableHeight = 420.0f;
    static constexpr float kCellHeight = 120.0f;

    static const CLytBindings<CAchievementWindowLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // Lists the achievements of the kind and disables its tab.
    void setup(std::uint32_t kind);
    void setupButtons(std::uint32_t kind);
    // Pops the panel in (nothing when already open or opening); input follows the animation.
    void show();
    // Pops the panel out and removes the window (nothing unless input is enabled).
    void dismiss();
    // Slides the close button in from the left edge.
    void showButton();

    void onKindButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCloseButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Size cellSizeForTable(e2d::extension::TableView* table) override;
    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;

    // "cleared/total": the total counts the save's achievements less the uncleared secret ones,
    // never below 0.
    static std::string progressText(std::uint32_t cleared, std::uint32_t units, std::uint32_t unclearedSecrets);

    const std::vector<CAchievementData>& getAchievements() const { return mAchievements; }
    e2d::extension::TableView* getTableView() const { return mpTableView; }
    e2d::Node* getWindowLayer() const { return mpWindowLayer; }
    e2d::Node* getTabNode() const { return mpTabNode; }
    e2d::Label* getProgressLabel() const { return mpProgressLabel; }
    e2d::extension::ControlButton* getCloseButton() const { return mpCloseButton; }

protected:
    void onOpened() override;

private:
    CAchievementWindow* ownerWindow() const;

    e2d::Node* mpTabNode = nullptr;
    e2d::Label* mpProgressLabel = nullptr;
    e2d::extension::ControlButton* mpCloseButton = nullptr;
    e2d::extension::TableView* mpTableView = nullptr; // a child of the panel
    std::vector<CAchievementData> mAchievements;
    bool opening_ = false;
    bool opened_ = false;
};

// The list of achievements, opened from the main menu (after checkAllAchievements) under the
// scene's cockpit. A touch outside the panel closes it once it has opened.
class CAchievementWindow : public CWindowBase
{
public:
    static CAchievementWindow* create();
    bool init() override;

    // The list of every achievement.
    void setup();
    void show();
    // With the click sound, once the window has opened; nothing before.
    void close();

    e2d::extension::ControlButton* closeControl() const override { return mpLayer->getCloseButton(); }
    void onTapOutside() override;
    // The list under any window opened beside this one above it: a message's panel would leave the
    // rows under its edge peeking out.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    CAchievementWindowLayer* getLayer() const { return mpLayer; }

private:
    CAchievementWindowLayer* mpLayer = nullptr; // a child
};
