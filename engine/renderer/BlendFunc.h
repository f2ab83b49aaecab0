#pragma once

#include <cstdint>

namespace e2d {

// Source and destination GL blend factors.
struct BlendFunc
{
    uint32_t src = 1; // GL_ONE
    uint32_t dst = 0; // GL_ZERO

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }

    static const BlendFunc DISABLE;                 // (GL_ONE, GL_ZERO)
    static const BlendFunc ALPHA_PREMULTIPLIED;     // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
};

} // namespace e2d
