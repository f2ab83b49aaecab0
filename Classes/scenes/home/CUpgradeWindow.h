#pragma once

#include "common/window/CWindowBase.h"

// The list of the market's upgrade balloons, bought level by level with money.
// TODO: the layer from "CUpgradeWindow" with its cells and purchases; until the upgrades are
// built the window only records that it was shown and closed.
class CUpgradeWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static CUpgradeWindow* create();

    void show() { shown_ = true; }
    // Removes the window from its parent.
    void close();

    bool isShown() const { return shown_; }

private:
    CUpgradeWindow() = default;

    bool shown_ = false;
};
