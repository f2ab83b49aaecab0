#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <vector>

class CNeoStuffData;
namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// The pile of ingredients a punyon carries: one sprite per item on a stack node, with the count
// beside it from two items on. The stack and the sprites are children; the count is one too until
// it is lifted over the crowd.
class CDungeonStuff : public e2d::Node
{
public:
    static CDungeonStuff* create();
    ~CDungeonStuff() override;

    void setup(const CNeoStuffData& stuff, std::uint32_t count);
    // The items above the bottom one hop in place, higher the higher they sit.
    void pop();
    // Draws a pile that would reach above `ceiling` (a y of its own space) while it pops closer
    // together, its hops lower alike, so that its top stays at or below it.
    void keepBelow(float ceiling);
    // The highest y of the pile's items while they pop: the top of the highest hop.
    float getPopTop() const;
    // The pile collapses into its bottom item (the count label stays).
    void stack();
    // The count with its ring (none for a single item).
    std::vector<e2d::Node*> getCountNodes() const;
    // Draws the count in `over` (a node above every punyon, so the one in front covers no count),
    // where the pile puts it, inside the screen's frame while the pile is on the screen; it shows
    // while the pile does. Null takes the count back into the pile.
    void liftCount(e2d::Node* over);
    // The lifted count to the pile's place and size of this frame.
    void placeCount();
    void update(float delta) override;
    void onEnter() override;
    void onExit() override;

    e2d::Node* getStackNode() const { return stackNode_; }
    const std::vector<e2d::Sprite*>& getItems() const { return items_; }
    e2d::Label* getCountLabel() const { return countLabel_; }
    // The top item's y: the pile's height.
    float getPileHeight() const;

private:
    CDungeonStuff() = default;

    e2d::Node* stackNode_ = nullptr;   // a child
    std::vector<e2d::Sprite*> items_;  // children of the stack node; not retained
    e2d::Label* countLabel_ = nullptr; // a child, or of countHolder_; null below two items
    e2d::Node* countHolder_ = nullptr; // retained while lifted; the count's parent over the crowd
    float squeeze_ = 1.0f;             // the pile's spacing and hops, against their full size
};
