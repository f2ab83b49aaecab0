#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseNeoStuff.h"
#include "scenes/develop/CStuffWindowBase.h"

namespace e2d {
class Label;
class Sprite;
namespace ui {
class Scale9Sprite;
}
} // namespace e2d

// One row of the gathered-ingredient list, from the layout "CNeoStuffCell": an obtained
// ingredient with its stock (red at 0), area and text; one never obtained as a silhouette and "？？？".
class CNeoStuffNode : public CLytNode<CNeoStuffNode>
{
public:
    static const CLytBindings<CNeoStuffNode>& lytBindings();

    void setup(const CNeoStuffData& stuff, bool selectable);

    e2d::ui::Scale9Sprite* getBackground() const { return mpBackground; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getStockLabel() const { return mpStockLabel; }
    e2d::Label* getDungeonLabel() const { return mpDungeonLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Node* getCover() const { return mpCover; }

private:
    e2d::ui::Scale9Sprite* mpBackground = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpStockLabel = nullptr;
    e2d::Label* mpDungeonLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Node* mpCover = nullptr;
};

// A table cell holding one CNeoStuffNode, a copy of its ingredient, whether the list picks at all
// (selectable) and whether this row may be picked (enabled).
class CNeoStuffCell : public CStuffCellBase<CNeoStuffNode, CNeoStuffData>
{
public:
    static CNeoStuffCell* create();
    bool init() override;

    void setup(const CNeoStuffData& stuff, bool selectable);
    // A selectable row shows its cover exactly when disabled.
    void setEnabled(bool enabled);
    bool isSelectable() const { return selectable_; }
    bool isEnabled() const { return enabled_; }
    bool canPick() const { return enabled_; }

protected:
    CNeoStuffCell() = default;

private:
    bool selectable_ = false;
    bool enabled_ = false;
};
