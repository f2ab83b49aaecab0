#pragma once

// Shared constants that every game source unit includes. No game state lives here; each unit has
// its own copy, and game code writes the same values as literals where it needs them.

#include "core/Color.h"
#include "math/Vec2.h"

#include <cstdint>

// The shop identity 1 to 6 (bread, cake, meat, fish, rice, Japanese sweets); 0 is none or any.
using ShopCategory = std::uint32_t;

namespace {
[[maybe_unused]] constexpr std::uint32_t kCommonZero[3] = {0, 0, 0};
[[maybe_unused]] constexpr float kCommonRate = 0.1f;
[[maybe_unused]] constexpr e2d::Vec2 kCommonAnchorCenter(0.5f, 0.5f);
[[maybe_unused]] constexpr e2d::Color3B kCommonColorBlue(0, 200, 255);
[[maybe_unused]] constexpr e2d::Color3B kCommonColorOrange(255, 127, 0);
[[maybe_unused]] constexpr e2d::Color4B kCommonColorShade(0, 0, 0, 180);
// Orange and blue text on the game's cream panels: the common colours' hues, dark enough to read
// at 4:1 there (the common orange reaches 2.4:1). Layouts use the same values.
[[maybe_unused]] constexpr e2d::Color3B kPanelTextOrange(180, 90, 0);
[[maybe_unused]] constexpr e2d::Color3B kPanelTextBlue(0, 120, 168);
// Red text on the cream panels (a cost the player cannot pay): the red buttons' dark edge, 5.5:1
// there; the red digits' font ("norascii8x8r.fnt") is too light for them. So "short" shows two
// ways, by the face: on cream, the white digits tinted this red (the fever window's egg cost);
// on the dark faces where the white digits stand as they are (the heal window's cost, the stock
// and price bands of the cells and dish windows), the red digits' font, light enough to read there.
[[maybe_unused]] constexpr e2d::Color3B kPanelTextRed(178, 58, 42);
// Red text under the grey cover that dims a used-up row: a purer, darker red than kPanelTextRed,
// so it still stands apart from the row's dimmed black text.
[[maybe_unused]] constexpr e2d::Color3B kCoveredTextRed(180, 0, 0);
// The game's darkest text brown: dark text on pale and grey faces, and the outline around light
// text and the outlined digits (the font "norascii8x8o.fnt" is drawn in it).
[[maybe_unused]] constexpr e2d::Color3B kTextBrown(59, 42, 32);
// The name every list of rows goes by: a scripted run reaches its row of index N as "list/N".
[[maybe_unused]] constexpr const char* kListNodeName = "list";
} // namespace
