#pragma once

#include "extension/Control.h"
#include "math/Vec2.h"

namespace e2d {
class Sprite;
} // namespace e2d

namespace e2d::extension {

// A horizontal slider of sprites: a track, a progress bar cut at the thumb, a thumb and a
// selected thumb shown while held. Touches set values only inside the allowed range; every value
// set sends VALUE_CHANGED. Retains its four sprites, which are also its children.
class ControlSlider : public Control
{
public:
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);

    ~ControlSlider() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    // Moves the thumbs to the value and cuts the progress bar there.
    void needsLayout() override;
    // The bounding box widened by half a thumb on either side.
    bool isTouchInside(Touch* touch) override;

    // The selected thumb is the thumb's picture darkened.
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);
    // Also the maximum allowed value; a value not above the minimum moves the minimum to value - 1.
    virtual void setMaximumValue(float value);
    // Clamped to [minimum, maximum]; sends VALUE_CHANGED even when nothing changed.
    virtual void setValue(float value);
    // Also the minimum allowed value; a value not below the maximum moves the maximum to value + 1.
    virtual void setMinimumValue(float value);
    virtual float getValue() const { return value_; }
    virtual float getMinimumValue() const { return minimumValue_; }
    virtual float getMaximumValue() const { return maximumValue_; }
    virtual float getMinimumAllowedValue() const { return minimumAllowedValue_; }
    virtual void setMinimumAllowedValue(float value) { minimumAllowedValue_ = value; }
    virtual float getMaximumAllowedValue() const { return maximumAllowedValue_; }
    virtual void setMaximumAllowedValue(float value) { maximumAllowedValue_ = value; }
    virtual Sprite* getThumbSprite() const { return thumbSprite_; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return selectedThumbSprite_; }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return progressSprite_; }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return backgroundSprite_; }
    virtual void setBackgroundSprite(Sprite* sprite);

protected:
    ControlSlider() = default;

    // The touch in node space, x clamped to the track.
    Vec2 locationFromTouch(Touch* touch);
    // The value at a node-space point, limited to the allowed range.
    float valueForLocation(const Vec2& location) const;

private:
    void sliderEnded(bool settle);

    float value_ = 0.0f;
    float minimumValue_ = 0.0f;
    float maximumValue_ = 0.0f;
    float minimumAllowedValue_ = 0.0f;
    float maximumAllowedValue_ = 0.0f;
    Sprite* thumbSprite_ = nullptr;         // retained
    Sprite* selectedThumbSprite_ = nullptr; // retained
    Sprite* progressSprite_ = nullptr;      // retained
    Sprite* backgroundSprite_ = nullptr;    // retained
};

} // namespace e2d::extension
