/*
 * Declares a colour layer that keeps an end colour, an opacity for each end and a direction beside
 * the node's own colour, which serves as the start. The setters lead to updateColor(), which
 * recomputes the corner colours.
 */
#pragma once

#include "scene/LayerColor.h"

namespace e2d {

// A colour layer whose corners blend from the start colour (the node's own colour) to the end
// colour along a direction.
class LayerGradient : public LayerColor
{
public:
    static LayerGradient* create();
    static LayerGradient* createWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    ~LayerGradient() override;

    std::string getDescription() const override;
    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    using LayerColor::initWithColor;

    // Replaces the flat corner colours; Node's colour and opacity cascade calls it as well.
    void updateColor() override;

    void setStartColor(const Color3B& color) { setColor(color); }
    // The colour set on this node, before a parent's tint is applied.
    const Color3B& getStartColor() const { return realColor_; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return endColor_; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return startOpacity_; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return endOpacity_; }
    void setVector(const Vec2& vector) { setDirectionVector(vector); }
    void setDirectionVector(const Vec2& vector);
    const Vec2& getVector() const { return alongVector_; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return compressedInterpolation_; }

protected:
    LayerGradient();

    Color3B endColor_ = Color3B(0, 0, 0);
    uint8_t startOpacity_ = 255;
    uint8_t endOpacity_ = 255;
    // Points from the start towards the end. Its length does not matter, and a zero vector gives
    // no gradient.
    Vec2 alongVector_ = Vec2(0.0f, -1.0f);
    bool compressedInterpolation_ = true;
};

} // namespace e2d
