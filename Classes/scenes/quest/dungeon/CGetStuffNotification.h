#pragma once

#include "common/layer/CLytLayer.h"
#include "scene/Node.h"

#include <array>
#include <cstdint>

class CDungeonData;
class CNeoStuffData;
namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// One entry of the items-got panel: an ingredient's icon and how many of it the run brought.
struct CGetStuffIcon
{
    // The longer side of the ingredient's picture, in points.
    static constexpr float kIconSide = 48.0f;

    // Shows the ingredient's icon and remembers its ID; the count starts at 0.
    void setup(const CNeoStuffData& stuff);
    void updateCount();

    e2d::Node* entry = nullptr; // not retained; part of the layout
    e2d::Sprite* icon = nullptr;
    e2d::Label* label = nullptr;
    std::uint32_t stuffId = 0;
    std::uint32_t count = 0;
};

// The items-got panel's contents, from the layout "CGetStuffNotification": five entries under
// mpItemNode, tagged 1 to 5, each with its icon (tag 2) and count (tag 3).
class CGetStuffNotificationNode : public CLytNode<CGetStuffNotificationNode>
{
public:
    static constexpr std::size_t kEntryCount = 5;

    static const CLytBindings<CGetStuffNotificationNode>& lytBindings();

    // The dungeon's ingredients in ingredient-number order; entries past five are logged and left.
    void setup(const CDungeonData& dungeon);
    // Adds to the entry of that ingredient; another ID is ignored.
    void addStuff(std::uint32_t stuffId, std::uint32_t count);
    // Writes the counts and slides the panel in from the right.
    void show();

    e2d::Node* getItemNode() const { return mpItemNode; }
    const std::array<CGetStuffIcon, kEntryCount>& getIcons() const { return icons_; }

private:
    e2d::Node* mpItemNode = nullptr;
    std::array<CGetStuffIcon, kEntryCount> icons_{};
};

// The panel that lists, at the end of a dungeon run, what each of its ingredients came to. The
// content node is a child.
class CGetStuffNotification : public e2d::Node
{
public:
    static constexpr float kPanelY = 360.0f;

    static CGetStuffNotification* create();
    bool init() override;

    void setup(const CDungeonData& dungeon);
    void addStuff(std::uint32_t stuffId, std::uint32_t count);
    void show();

    CGetStuffNotificationNode* getNode() const { return mpNode; }

private:
    CGetStuffNotification() = default;

    CGetStuffNotificationNode* mpNode = nullptr; // a child
};
