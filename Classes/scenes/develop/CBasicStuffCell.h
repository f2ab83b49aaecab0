#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseBasicStuff.h"
#include "scenes/develop/CStuffWindowBase.h"

namespace e2d {
class Label;
class Sprite;
namespace ui {
class Scale9Sprite;
}
} // namespace e2d

// One row of the basic-ingredient list, from the layout "CBasicStuffCell": open, the ingredient
// with its text and price; locked, a silhouette, "?????" and the friendship marks it needs
// (mpLockNode's child tagged 1 holds ten marks tagged 0 to 9).
class CBasicStuffNode : public CLytNode<CBasicStuffNode>
{
public:
    static const CLytBindings<CBasicStuffNode>& lytBindings();

    void setup(const CBasicStuffData& stuff);

    e2d::ui::Scale9Sprite* getBackground() const { return mpBackground; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getTextLabel() const { return mpTextLabel; }
    e2d::Label* getPriceLabel() const { return mpPriceLabel; }
    e2d::ui::Scale9Sprite* getCover() const { return mpCover; }
    e2d::Node* getLockNode() const { return mpLockNode; }

private:
    e2d::ui::Scale9Sprite* mpBackground = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpTextLabel = nullptr;
    e2d::Label* mpPriceLabel = nullptr;
    e2d::ui::Scale9Sprite* mpCover = nullptr;
    e2d::Node* mpLockNode = nullptr;
};

// A table cell holding one CBasicStuffNode, a copy of its ingredient and whether it may be picked.
class CBasicStuffCell : public CStuffCellBase<CBasicStuffNode, CBasicStuffData>
{
public:
    static CBasicStuffCell* create();
    bool init() override;

    void setup(const CBasicStuffData& stuff);
    bool isSelectable() const { return selectable_; }
    bool canPick() const { return selectable_; }

protected:
    CBasicStuffCell() = default;

private:
    bool selectable_ = false;
};

// The friendship level of the shop whose chef has the ingredient's shop category.
std::uint32_t friendshipForStuff(const CBasicStuffData& stuff);
