#pragma once

#include "core/Color.h"
#include "scene/Node.h"

#include <functional>
#include <string>

namespace e2d {
class LayerColor;
class Sprite;
} // namespace e2d

// The event screen's stage: the background image (tiled upwards on tall screens) and a black
// overlay above everything on the stage that every fade of a script uses. Both are children.
class CEventStage : public e2d::Node
{
public:
    static constexpr int kOverlayZOrder = 255;
    static constexpr float kOverlayHeight = 2000.0f;

    // Autoreleased; null on failure (the frame "fade_chip.png" missing included).
    static CEventStage* create();
    bool init() override;

    // The overlay takes the colour and fades to opacity over seconds, then runs callback (may be
    // empty).
    void fadeOut(const e2d::Color3B& colour, unsigned char opacity, float seconds, std::function<void()> callback);
    // The overlay fades to transparent, keeping its colour.
    void fadeIn(float seconds, std::function<void()> callback);
    // An empty name hides the background. Otherwise the image replaces the last one; false (and
    // the background hidden) when it cannot be loaded.
    bool change(const std::string& fileName);

    e2d::Sprite* getBackground() const { return background_; }
    e2d::LayerColor* getOverlay() const { return overlay_; }

private:
    CEventStage() = default;

    e2d::Sprite* background_ = nullptr;  // a child
    e2d::LayerColor* overlay_ = nullptr; // a child
};
