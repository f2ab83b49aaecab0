#pragma once

#include "common/window/CWindowBase.h"

// The gathered-ingredient window: choosing an ingredient for development (kind 1) or browsing the
// ingredient book (kind 2).
// TODO: the layer from "CNeoStuffWindow" with its categories and list; until it is built the
// window keeps its kind, and a tap closes it.
class CNeoStuffWindow : public CWindowBase
{
public:
    enum class Kind : unsigned
    {
        Choose = 1,
        Browse = 2,
    };

    // Autoreleased; null on failure.
    static CNeoStuffWindow* create();

    void setup(Kind kind) { kind_ = kind; }
    void show() { shown_ = true; }

    bool onTouchBegan(e2d::Touch* touch, e2d::Event* event) override;

    Kind getKind() const { return kind_; }
    bool isShown() const { return shown_; }

private:
    CNeoStuffWindow() = default;

    Kind kind_ = Kind::Choose;
    bool shown_ = false;
};
