#pragma once

// Shared constants that every game source unit includes. No game state lives here; each unit has
// its own copy, and game code writes the same values as literals where it needs them.

#include <cstdint>

// The shop identity 1 to 6 (bread, cake, meat, fish, rice, Japanese sweets); 0 is none or any.
using ShopCategory = std::uint32_t;

// TODO: add kCommonAnchorCenter (0.5, 0.5), kCommonColorBlue (0, 200, 255), kCommonColorOrange
// (255, 127, 0) and kCommonColorShade (0, 0, 0, 180) once the engine's Vec2, Color3B and Color4B exist.
namespace {
[[maybe_unused]] const std::uint32_t kCommonZero[3] = {0, 0, 0};
[[maybe_unused]] const float kCommonRate = 0.1f;
} // namespace
