#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <vector>

class CNeoStuffData;
class COverlayFollower;
namespace e2d {
class Label;
class Sprite;
} // namespace e2d

// The pile of ingredients a punyon carries: one sprite per item on a stack node, with the count
// beside it from two items on. The stack and the sprites are children; the count is one too until
// it is lifted over the crowd, comes back while the pile is off the stage and is lifted again as
// the pile comes back (a scene pushed over the dungeon and popped).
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
    // Draws the count in `over` (a node above every punyon, so the one in front covers no count),
    // in a follower that the owner of `over` moves once a frame: where the pile puts it, inside
    // the screen's frame while the pile is on the screen, shown while the pile is. Null takes the
    // count back into the pile.
    void liftCount(e2d::Node* over);
    // The follower that draws the lifted count; null while the count is the pile's own.
    COverlayFollower* getCountFollower() const { return countFollower_; }
    // Puts the lifted count left of the items (a neighbour's pile stands at their right) or back
    // at their right, where it starts.
    void setCountOnLeft(bool left);
    bool isCountOnLeft() const;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    e2d::Node* getStackNode() const { return stackNode_; }
    const std::vector<e2d::Sprite*>& getItems() const { return items_; }
    e2d::Label* getCountLabel() const { return countLabel_; }
    // The top item's y: the pile's height.
    float getPileHeight() const;

private:
    CDungeonStuff() = default;
    // Draws the count in over, or in the pile for null.
    void placeCount(e2d::Node* over);

    e2d::Node* stackNode_ = nullptr;   // a child
    std::vector<e2d::Sprite*> items_;  // children of the stack node; not retained
    e2d::Label* countLabel_ = nullptr; // a child, or countFollower_'s; null below two items
    COverlayFollower* countFollower_ = nullptr; // retained while lifted; it retains the pile
    // Where liftCount last put the count; not retained (a node of the layer that holds the pile).
    e2d::Node* liftedOver_ = nullptr;
    float squeeze_ = 1.0f;             // the pile's spacing and hops, against their full size
};
