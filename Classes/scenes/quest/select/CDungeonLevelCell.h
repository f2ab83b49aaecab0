#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseNeoStuff.h"
#include "extension/TableViewCell.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CDungeonLevelSelectWindow;
namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// One ingredient icon of a level cell: its root and the root's children tagged 1 to 3 (2 the
// picture, 3 the stock label).
struct CStuffIcon
{
    // Binds the icon to root; missing or foreign children stay null.
    void bind(e2d::Node* root);
    // An obtained ingredient shows its stock (red at 0); one never obtained is a black silhouette.
    void setup(const CNeoStuffData& stuff);

    e2d::Node* root = nullptr; // not retained; part of the cell's node
    e2d::Node* child1 = nullptr;
    e2d::Sprite* picture = nullptr;
    e2d::Label* stockLabel = nullptr;
};

// The contents of one level cell, from the layout "CDungeonLevelCell": name, money and stamina
// costs and the five ingredients of an open level, or the locked look.
class CDungeonLevelNode : public CLytNode<CDungeonLevelNode>
{
public:
    static constexpr std::size_t kStuffSlots = 5;

    static const CLytBindings<CDungeonLevelNode>& lytBindings();

    void setup(const CDungeonData& level);
    // The level's ingredients, in order, on the icon slots; any beyond the fifth is skipped (logged).
    void setupStuffs(std::uint32_t levelId, const std::vector<CNeoStuffData>& stuffs);

    e2d::Node* getBackground() const { return mpBackground; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Label* getCostLabel() const { return mpCostLabel; }
    e2d::Label* getStaminaLabel() const { return mpStaminaLabel; }
    e2d::Label* getLockedLabel() const { return mpLockedLabel; }
    e2d::Node* getItemNode() const { return mpItemNode; }
    e2d::Node* getCover() const { return mpCover; }
    const CStuffIcon& getStuffIcon(std::size_t i) const { return icons_[i]; }

private:
    e2d::Node* mpBackground = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Label* mpCostLabel = nullptr;
    e2d::Label* mpStaminaLabel = nullptr;
    e2d::Label* mpLockedLabel = nullptr;
    e2d::Node* mpItemNode = nullptr;
    e2d::Node* mpCover = nullptr;
    std::array<CStuffIcon, kStuffSlots> icons_{};
};

// A table cell holding one CDungeonLevelNode, a copy of its level and its window.
class CDungeonLevelCell : public e2d::extension::TableViewCell
{
public:
    static CDungeonLevelCell* create();
    bool init() override;

    void setup(const CDungeonData& level);
    // The player's rank reaches the level's unlock rank.
    bool isSelectable() const;
    void setHighlighted(bool highlighted);

    void setOwner(CDungeonLevelSelectWindow* owner) { owner_ = owner; }
    CDungeonLevelSelectWindow* getOwner() const { return owner_; }
    CDungeonLevelNode* getNode() const { return mpNode; }
    const CDungeonData& getData() const { return data_; }

protected:
    CDungeonLevelCell() = default;

private:
    CDungeonLevelNode* mpNode = nullptr;         // a child
    CDungeonLevelSelectWindow* owner_ = nullptr; // not retained
    CDungeonData data_;
};
