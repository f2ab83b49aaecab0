#pragma once

#include "common/CommonDefines.h"

namespace e2d {
class Label;
class Node;
namespace extension {
class Control;
}
} // namespace e2d

// The shop's fever gauge (the layout's `mpFeverNode`): under its child tag 1 the bar (tag 1), the
// percentage (tag 2) and the fever mark (tag 3); its child tag 2 is the fever button.
class CFeverGauge
{
public:
    void setRootNode(e2d::Node* root);
    // Fills the bar from the fever points, or, in fever, empties it with the fever sales.
    void updateParameters(ShopCategory shop);

    e2d::Node* getBar() const { return bar_; }
    e2d::Label* getPercentLabel() const { return percent_; }
    e2d::Node* getFeverMark() const { return mark_; }
    e2d::extension::Control* getButton() const { return button_; }

private:
    e2d::Node* root_ = nullptr;                 // not retained; the layout's
    e2d::Node* bar_ = nullptr;                  // not retained
    e2d::Label* percent_ = nullptr;             // not retained
    e2d::Node* mark_ = nullptr;                 // not retained
    e2d::extension::Control* button_ = nullptr; // not retained
};
