#pragma once

#include "common/CommonDefines.h"
#include "common/tutorial/CTutorialText.h"
#include "data/CDatabaseBasicStuff.h"
#include "extension/TableView.h"
#include "scenes/develop/CBasicStuffCell.h"
#include "scenes/develop/CStuffWindowBase.h"

#include <cstdint>

class CBasicStuffWindow;
namespace e2d {
class Label;
}

// The basic-ingredient window's layer, from the layout "CBasicStuffWindow": the chef's name and
// friendship marks (mpFriendshipNode's children tagged 0 to 9) over the list of the shop's basic
// ingredients, in table order.
class CBasicStuffWindowLayer
    : public CStuffWindowLayerBase<CBasicStuffWindowLayer, CBasicStuffWindow, CBasicStuffCell, CBasicStuffData>
{
public:
    static constexpr float kTableHeight = 570.0f;
    static constexpr float kCellHeight = 140.0f;

    static const CLytBindings<CBasicStuffWindowLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup(ShopCategory category);
    // Keeps the close button disabled and points at the first row.
    void tutorialControl();

    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;

    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Node* getFriendshipNode() const { return mpFriendshipNode; }

private:
    e2d::Label* mpNameLabel = nullptr;
    e2d::Node* mpFriendshipNode = nullptr;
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
