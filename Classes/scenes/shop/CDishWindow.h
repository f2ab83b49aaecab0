#pragma once

#include "data/CSavedataShop.h"

#include <cstdint>

namespace e2d {
class Label;
class Node;
class Sprite;
} // namespace e2d

// The detail panel of the selected dish (the layout's `mpDishWindowNode`): name (tag 1), price
// (tag 2), sale state (tag 3), the two ingredients (tag 4, entries 0 and 1 with an icon tag 1 and
// a stock tag 2) and the category icon (tag 6). It takes the touches on itself while visible.
class CDishWindow
{
public:
    void setRootNode(e2d::Node* root);
    void setup(const CSavedataShop::Unit::FoodSet& set);
    void changeSaleState(std::uint32_t state);
    void dismiss();
    // Visible and scaled up in 0.1 s.
    void open();

    e2d::Node* getRoot() const { return root_; }
    e2d::Label* getNameLabel() const { return name_; }
    e2d::Label* getPriceLabel() const { return price_; }
    e2d::Label* getStateLabel() const { return state_; }
    e2d::Node* getStuffNode() const { return stuffs_; }
    e2d::Sprite* getCategoryIcon() const { return category_; }
    std::uint32_t getShownSaleState() const { return shownState_; }

private:
    e2d::Node* root_ = nullptr;       // not retained; the layout's
    e2d::Label* name_ = nullptr;      // not retained
    e2d::Label* price_ = nullptr;     // not retained
    e2d::Label* state_ = nullptr;     // not retained
    e2d::Node* stuffs_ = nullptr;     // not retained
    e2d::Sprite* category_ = nullptr; // not retained
    std::uint32_t shownState_ = 0;
};
