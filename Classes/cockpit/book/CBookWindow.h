#pragma once

#include "common/window/CWindowBase.h"

// The entry to the game's collections: the dish book, the ingredient book and the punyon list,
// with each open shop's completion rate.
// TODO: the layer from "CBookWindow", the rates and the collection buttons; until the book is
// built the window only records that it was set up and shown.
class CBookWindow : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static CBookWindow* create();

    void setup() { setUp_ = true; }
    void show() { shown_ = true; }

    bool isSetUp() const { return setUp_; }
    bool isShown() const { return shown_; }

private:
    CBookWindow() = default;

    bool setUp_ = false;
    bool shown_ = false;
};
