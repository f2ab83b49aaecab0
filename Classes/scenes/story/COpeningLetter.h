#pragma once

#include "common/window/CWindowBase.h"

#include <functional>
#include <utility>

// The letter of the opening that the player signs with their name.
// TODO: its layout, pages and the name entry; until they are built the letter only keeps its
// close callback.
class COpeningLetter : public CWindowBase
{
public:
    // Autoreleased; null on failure.
    static COpeningLetter* create();

    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }

private:
    COpeningLetter() = default;

    std::function<void()> callback_;
};
