#pragma once

#include "core/Color.h"
#include "math/Size.h"
#include "text/TextAlignment.h"

#include <cstdint>
#include <string>

namespace e2d {

// Shadow settings of a font definition. The system-font renderer never reads them: labels draw
// the shadow as a second sprite.
struct FontShadow
{
    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
};

// Outline settings of a font definition; the size is the line width in pixels.
struct FontStroke
{
    bool strokeEnabled = false;
    Color3B strokeColor = Color3B(0, 0, 0);
    uint8_t strokeAlpha = 255;
    float strokeSize = 0.0f;
};

// What the system-font renderer draws a text with. Sizes are in pixels once they reach the
// renderer (the texture scales them by the content scale factor); a dimension of 0 leaves that
// direction unconstrained.
struct FontDefinition
{
    std::string fontName;
    int fontSize = 0;
    TextHAlignment alignment = TextHAlignment::CENTER;
    TextVAlignment vertAlignment = TextVAlignment::TOP;
    Size dimensions;
    Color3B fontFillColor = Color3B(255, 255, 255);
    uint8_t fontAlpha = 255;
    FontShadow shadow;
    FontStroke stroke;
};

} // namespace e2d
