#pragma once

#include "common/tutorial/CTutorialText.h"
#include "data/CDatabaseNeoStuff.h"
#include "extension/TableView.h"
#include "scenes/develop/CNeoStuffCell.h"
#include "scenes/develop/CStuffWindowBase.h"

#include <cstdint>
#include <vector>

class CNeoStuffWindow;

// The gathered-ingredient window's layer, from the layout "CNeoStuffWindow": four category tabs
// (mpCategoryNode's buttons, tagged with their category) over the list of that category's
// ingredients in the order of their number.
class CNeoStuffWindowLayer
    : public CStuffWindowLayerBase<CNeoStuffWindowLayer, CNeoStuffWindow, CNeoStuffCell, CNeoStuffData>
{
public:
    static constexpr float kTableHeight = 500.0f;
    static constexpr float kCellHeight = 160.0f;

    static const CLytBindings<CNeoStuffWindowLayer>& lytBindings();

    // Kind 1 lists the ingredients obtained at least once, others every one of the category.
    void setup(std::uint32_t kind, CNeoStuffData::Category category);
    // The current category's tab is disabled and bright, the others dimmed.
    void setupButtons(CNeoStuffData::Category category);
    void setExcludedIDs(const std::vector<std::uint32_t>& ids) { excludedIds_ = ids; }
    // Only the first category's first row can be picked.
    void tutorialControl();

    void onCategoryButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;

    std::uint32_t getKind() const { return kind_; }
    e2d::Node* getCategoryNode() const { return mpCategoryNode; }

private:
    e2d::Node* mpCategoryNode = nullptr;
    std::vector<std::uint32_t> excludedIds_;
    std::uint32_t kind_ = 1;
};

// The gathered-ingredient window: choosing an ingredient for a development (kind 1: obtained
// ingredients, those in stock and not already in the combination can be picked) or browsing the
// ingredient book (kind 2: every ingredient, the unknown ones as "？？？", nothing picked).
class CNeoStuffWindow : public CStuffWindowBase<CNeoStuffWindowLayer, CNeoStuffData>
{
public:
    enum class Kind : std::uint32_t
    {
        Choose = 1,
        Browse = 2,
    };

    // Autoreleased; null on failure.
    static CNeoStuffWindow* create();
    bool init() override;

    // Lists the first category.
    void setup(Kind kind);
    void setExcludedIDs(const std::vector<std::uint32_t>& ids) { mpLayer->setExcludedIDs(ids); }
    // The end of the show animation: the close button, then tutorial 7.
    void onWindowShown();

    Kind getKind() const { return static_cast<Kind>(mpLayer->getKind()); }

private:
    CNeoStuffWindow() = default;
};
