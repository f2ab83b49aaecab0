#pragma once

#include "common/CommonDefines.h"
#include "data/CSavedataShop.h"

#include <cstdint>

namespace e2d {
class Label;
class Node;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// One dish slot of the shop's table, drawn from its root in the layout (a child of the table
// tagged slot + 1): the transparent slot button (tag 1), the dish (tag 2), the empty-slot plate
// (tag 3, with its sprite tag 0 and label tag 1) and the count (tag 4) on its dark tag (tag 5). Not
// a node; the layer owns the nodes. A slot whose root or children are missing draws nothing.
class CDish
{
public:
    // The tags of the sale-state sparkle and of the selection blink.
    static constexpr int kStateEffectTag = 101;
    static constexpr int kSelectedActionTag = 100;

    void setRootNode(e2d::Node* root);
    void setup(const CSavedataShop::Unit::FoodSet& set, ShopCategory shop, unsigned slot);
    void startStateEffect(std::uint32_t state);
    void startSelectedAnimation();
    void stopSelectedAnimation();
    void pop();
    // "+nCP" rising from the slot in popups (the shop's node for them), clear of the others there.
    void showCPEffect(unsigned n, e2d::Node* popups);
    // The same in the shop's node for popups of the layer holding the slot; nothing outside one.
    void showCPEffect(unsigned n);
    // The dish drops onto the table after delay seconds.
    void place(float delay);

    e2d::Node* getRoot() const { return root_; }
    e2d::extension::ControlButton* getButton() const { return button_; }
    e2d::Sprite* getDishSprite() const { return dish_; }
    e2d::Node* getPlate() const { return plate_; }
    e2d::Sprite* getPlateSprite() const { return plateSprite_; }
    e2d::Label* getPlateLabel() const { return plateLabel_; }
    e2d::Label* getCountLabel() const { return count_; }
    e2d::Node* getCountTag() const { return countTag_; }
    std::uint32_t getShownSaleState() const { return shownState_; }

private:
    e2d::Node* root_ = nullptr;                       // not retained; the layout's
    e2d::extension::ControlButton* button_ = nullptr; // not retained
    e2d::Sprite* dish_ = nullptr;                     // not retained
    e2d::Node* plate_ = nullptr;                      // not retained
    e2d::Sprite* plateSprite_ = nullptr;              // not retained
    e2d::Label* plateLabel_ = nullptr;                // not retained
    e2d::Label* count_ = nullptr;                     // not retained
    e2d::Node* countTag_ = nullptr;                   // not retained; the dark tag under the count
    float restY_ = 0.0f;
    std::uint32_t shownState_ = 0;
};
