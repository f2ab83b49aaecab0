/*
 * Computes the four corner colours of a gradient quad on the CPU and leaves the drawing to the
 * base class. Most setters store one input and call updateColor(), which rebuilds squareColors_
 * from the direction, the displayed start colour, the end colour and the opacities. Node's colour
 * and opacity cascade ends in updateColor() too, so a change in a parent reaches the corners the
 * same way.
 */
#include "scene/LayerGradient.h"

#include "core/Director.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace e2d {

LayerGradient* LayerGradient::create()
{
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    if (layer && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::createWithColor(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    if (layer && layer->initWithColor(start, end, vector))
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient::LayerGradient() = default;

LayerGradient::~LayerGradient() = default;

std::string LayerGradient::getDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "<LayerGradient | Tag = %d>", tag_);
    return text;
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0.0f, -1.0f));
}

// The base gets the start colour with alpha 255 because the start alpha is kept in startOpacity_;
// the node's own opacity then scales both ends alike. The fields are filled first so that an
// updateColor() run during the base init finds them set.
bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    endColor_ = Color3B(end.r, end.g, end.b);
    endOpacity_ = end.a;
    startOpacity_ = start.a;
    alongVector_ = vector;
    compressedInterpolation_ = true;
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::updateColor()
{
    LayerColor::updateColor();

    // A zero vector has no direction: the corners keep what the base call wrote, and the divisions
    // by h are avoided.
    const float h = std::sqrt(alongVector_.x * alongVector_.x + alongVector_.y * alongVector_.y);
    if (h == 0.0f)
        return;

    const float c = std::sqrt(2.0f);
    Vec2 u(alongVector_.x / h, alongVector_.y / h);
    if (compressedInterpolation_)
    {
        // Stretch the unit vector so a diagonal direction still reaches the full colours at the corners.
        const float k = c / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * k, u.y * k);
    }

    const float o = displayedOpacity_ / 255.0f;
    const Color4F s(displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                    startOpacity_ * o / 255.0f);
    // The end colour is used as set, without a parent's tint; only its opacity follows the
    // cascade.
    const Color4F e(endColor_.r / 255.0f, endColor_.g / 255.0f, endColor_.b / 255.0f, endOpacity_ * o / 255.0f);
    const float d = 2.0f * c;
    // Weight 1 is the start colour and 0 the end. For (0, -1) compressed, u becomes (0, -1.414),
    // so the bottom corners get 0 and the top ones 1. Uncompressed they get about 0.146 and 0.854,
    // and neither end is reached in full.
    const float weights[4] = {
        (c + u.x + u.y) / d,
        (c - u.x + u.y) / d,
        (c + u.x - u.y) / d,
        (c - u.x - u.y) / d,
    };
    for (int i = 0; i < 4; ++i)
    {
        const float t = weights[i];
        squareColors_[i] =
            Color4F(e.r + (s.r - e.r) * t, e.g + (s.g - e.g) * t, e.b + (s.b - e.b) * t, e.a + (s.a - e.a) * t);
    }
}

void LayerGradient::setEndColor(const Color3B& color)
{
    endColor_ = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity)
{
    startOpacity_ = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity)
{
    endOpacity_ = opacity;
    updateColor();
}

void LayerGradient::setDirectionVector(const Vec2& vector)
{
    alongVector_ = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    compressedInterpolation_ = compressed;
    updateColor();
}

} // namespace e2d
