#pragma once

#include "common/window/CWindowBase.h"

#include <functional>

// The window in which the player chooses the partner (1 to 7) who goes with them into the ending.
// TODO: the layout and its buttons; until they are built the window only keeps the callback and
// hands on a choice made through onSelected.
class CPartnerSelectWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static CPartnerSelectWindow* create();
    bool init() override;

    void show(std::function<void(unsigned int)> onSelected);
    // The choice of partner id: the callback runs once, then the window goes.
    void onSelected(unsigned int id);

private:
    CPartnerSelectWindow() = default;

    std::function<void(unsigned int)> onSelected_;
};
