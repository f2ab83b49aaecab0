#pragma once

#include <cstdint>

namespace e2d
{

struct Color4B;
struct Color4F;

// An opaque colour of three bytes: node and label colours.
struct Color3B
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    // Drops alpha.
    explicit Color3B(const Color4B& color);

    bool operator==(const Color3B& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Color3B& other) const { return !(*this == other); }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// A colour with alpha, one byte per channel: layer, outline and shadow colours, vertex colours.
struct Color4B
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Opaque: alpha 255.
    explicit Color4B(const Color3B& color);
    // Each channel is the float times 255, truncated toward zero. Out-of-range and NaN channels
    // clamp to [0, 255] rather than wrapping.
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& other) const;
    bool operator!=(const Color4B& other) const { return !(*this == other); }
    // Equal when every byte equals the float channel times 255, truncated; a float above 1 never matches.
    bool operator==(const Color4F& other) const;
    bool operator!=(const Color4F& other) const { return !(*this == other); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// A colour of four floats, nominally in [0, 1]: drawing, clear and particle colours.
struct Color4F
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color4F& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
    bool operator!=(const Color4F& other) const { return !(*this == other); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F GREEN;
    static const Color4F BLUE;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

} // namespace e2d
