#pragma once

#include <string>

namespace e2d {
class Label;
class Node;
} // namespace e2d

// The chef's speech balloon (the layout's `mpMessageWindowNode`, its text label tagged 1): pops
// in, stays a second and pops out. A line longer than a row breaks at a pause where it can.
class CShopMessageWindow
{
public:
    void setRootNode(e2d::Node* root);
    void show(const std::string& text);

    e2d::Node* getRoot() const { return root_; }
    e2d::Label* getLabel() const { return label_; }

private:
    // text with a line break after its last pause that leaves two rows, each within the balloon;
    // text itself when it fits a row or has no such pause.
    std::string breakAtPause(const std::string& text) const;

    e2d::Node* root_ = nullptr;   // not retained; the layout's
    e2d::Label* label_ = nullptr; // not retained
};
