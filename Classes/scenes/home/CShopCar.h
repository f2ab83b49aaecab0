#pragma once

namespace e2d {
class Node;
class Sprite;
} // namespace e2d

// One shop's car on the market square: a plain record over the car's nodes in the home layout
// (none retained; the layout owns them). The root's tag is the shop category; its children
// tagged 1 to 4 are the shop button, the new-talk mark, the fever mark and the sold-out mark.
class CShopCar
{
public:
    static constexpr int kButtonTag = 1;
    static constexpr int kNewTalkTag = 2;
    static constexpr int kFeverTag = 3;
    static constexpr int kSoldOutTag = 4;
    static constexpr unsigned kFeverMarkPoints = 2000;

    // Takes the tagged children, tilts the marks and dresses the button with the car and its shadow.
    void setRootNode(e2d::Node* root);
    // The car's three frames, 0.25 s each, forever.
    void startAnimation();
    // A bounce on every sale.
    void onSell();
    // The marks follow the shop's state; nothing for a closed shop (hidden root).
    void updateParameters();

    e2d::Node* rootNode = nullptr;
    e2d::Node* button = nullptr;
    e2d::Sprite* carSprite = nullptr;
    e2d::Node* newTalkMark = nullptr;
    e2d::Node* feverMark = nullptr;
    e2d::Node* soldOutMark = nullptr;
    bool soldOut = false;
};
