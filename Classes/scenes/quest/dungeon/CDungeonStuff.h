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
// beside it from two items on. The stack, the sprites and the label are children.
class CDungeonStuff : public e2d::Node
{
public:
    static CDungeonStuff* create();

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

    e2d::Node* getStackNode() const { return stackNode_; }
    const std::vector<e2d::Sprite*>& getItems() const { return items_; }
    e2d::Label* getCountLabel() const { return countLabel_; }
    // The top item's y: the pile's height.
    float getPileHeight() const;

private:
    CDungeonStuff() = default;

    e2d::Node* stackNode_ = nullptr;   // a child
    std::vector<e2d::Sprite*> items_;  // children of the stack node; not retained
    e2d::Label* countLabel_ = nullptr; // a child; null below two items
    float squeeze_ = 1.0f;             // the pile's spacing and hops, against their full size
};
