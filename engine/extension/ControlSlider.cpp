/*
 * Maps a finger's x along a track to a value between two bounds, and draws that value back as a
 * thumb position and a cut progress bar. The touch handlers pass a touch through locationFromTouch
 * and valueForLocation into setValue, which clamps, lays out and then sends VALUE_CHANGED.
 * needsLayout does the reverse mapping, from value to x. The two thumbs share one position and
 * take turns being visible, the selected one while a touch is held.
 */
#include "extension/ControlSlider.h"

#include "core/Log.h"
#include "core/Touch.h"
#include "math/Rect.h"
#include "scene/Sprite.h"

#include <algorithm>

#include <new>

namespace e2d::extension {
namespace {

void replaceSprite(Sprite*& slot, Sprite* sprite)
{
    if (slot == sprite)
        return;
    // Retains the new sprite before releasing the old one: if the old sprite held the last
    // reference to the new one, the other order would free it.
    safeRetain(sprite);
    safeRelease(slot);
    slot = sprite;
}

} // namespace

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    auto* slider = new (std::nothrow) ControlSlider();
    if (slider && slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite))
    {
        slider->autorelease();
        return slider;
    }
    // Not yet autoreleased on this path, so it is deleted directly; the destructor releases
    // whichever sprites were already retained.
    delete slider;
    return nullptr;
}

ControlSlider::~ControlSlider()
{
    safeRelease(thumbSprite_);
    safeRelease(selectedThumbSprite_);
    safeRelease(progressSprite_);
    safeRelease(backgroundSprite_);
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    if (!thumbSprite)
    {
        log("ControlSlider: initWithSprites: null thumb");
        return false;
    }
    Sprite* selected = Sprite::createWithTextureRect(thumbSprite->getTexture(), thumbSprite->getTextureRect(), false);
    if (!selected)
        return false;
    selected->setColor(Color3B(166, 166, 166));
    return initWithSprites(backgroundSprite, progressSprite, thumbSprite, selected);
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                    Sprite* selectedThumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite || !selectedThumbSprite)
    {
        log("ControlSlider: initWithSprites: every sprite is needed");
        return false;
    }
    if (!Control::init())
        return false;
    setIgnoreAnchorPointForPosition(false);

    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);
    setSelectedThumbSprite(selectedThumbSprite);

    // The boxes are read before the sprites are moved below, and their union gives the size. A
    // track spanning 0 to 200 by 0 to 20 and a thumb spanning -15 to 15 by -5 to 25 give 215 by
    // 30, with midY at 15.
    const Rect track = backgroundSprite->getBoundingBox();
    const Rect thumb = thumbSprite->getBoundingBox();
    const float minX = std::min(track.getMinX(), thumb.getMinX());
    const float minY = std::min(track.getMinY(), thumb.getMinY());
    const float maxX = std::max(track.getMaxX(), thumb.getMaxX());
    const float maxY = std::max(track.getMaxY(), thumb.getMaxY());
    setContentSize(Size(maxX - minX, maxY - minY));
    const float midY = contentSize_.height / 2;

    backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    backgroundSprite->setPosition(Vec2(contentSize_.width / 2, midY));
    addChild(backgroundSprite);

    // Anchored at its left edge, so a narrower cut in needsLayout shortens the bar from the right.
    progressSprite->setAnchorPoint(Vec2(0.0f, 0.5f));
    progressSprite->setPosition(Vec2(0.0f, midY));
    addChild(progressSprite);

    thumbSprite->setPosition(Vec2(0.0f, midY));
    addChild(thumbSprite);

    selectedThumbSprite->setPosition(Vec2(0.0f, midY));
    selectedThumbSprite->setVisible(false);
    addChild(selectedThumbSprite);

    // The bounds come before setValue, which clamps to them; that call also makes the first layout
    // and sends a VALUE_CHANGED.
    minimumValue_ = 0.0f;
    maximumValue_ = 1.0f;
    setValue(minimumValue_);
    return true;
}

void ControlSlider::setThumbSprite(Sprite* sprite)
{
    replaceSprite(thumbSprite_, sprite);
}

void ControlSlider::setSelectedThumbSprite(Sprite* sprite)
{
    replaceSprite(selectedThumbSprite_, sprite);
}

void ControlSlider::setProgressSprite(Sprite* sprite)
{
    replaceSprite(progressSprite_, sprite);
}

void ControlSlider::setBackgroundSprite(Sprite* sprite)
{
    replaceSprite(backgroundSprite_, sprite);
}

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (thumbSprite_)
        thumbSprite_->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value)
{
    // The setters keep minimum below maximum, so these bounds never cross.
    value_ = std::max(minimumValue_, std::min(value, maximumValue_));
    // Layout runs before the event, so a listener finds the thumb already at the new value.
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value)
{
    minimumValue_ = value;
    minimumAllowedValue_ = value;
    if (minimumValue_ >= maximumValue_)
        maximumValue_ = minimumValue_ + 1.0f;
    // Applies the old value again so that it fits the moved bounds: with 0 to 1 and a value of
    // 0.3, a new minimum of 5 makes the range 5 to 6 and the value 5.
    setValue(value_);
}

void ControlSlider::setMaximumValue(float value)
{
    maximumValue_ = value;
    maximumAllowedValue_ = value;
    if (maximumValue_ <= minimumValue_)
        minimumValue_ = maximumValue_ - 1.0f;
    setValue(value_);
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    // getBoundingBox is in the parent's space, so the touch is converted to that space too.
    Vec2 location = touch->getLocation();
    if (parent_)
        location = parent_->convertToNodeSpace(location);
    Rect box = getBoundingBox();
    const float thumbWidth = thumbSprite_ ? thumbSprite_->getContentSize().width : 0.0f;
    box.origin.x -= thumbWidth / 2;
    box.size.width += thumbWidth;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    Vec2 location = getTouchLocation(touch);
    const float trackWidth = backgroundSprite_ ? backgroundSprite_->getContentSize().width : 0.0f;
    // A finger dragged past an end counts as being at that end; y is left as it is, since
    // valueForLocation reads x alone.
    location.x = std::max(0.0f, std::min(location.x, trackWidth));
    return location;
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    const float trackWidth = backgroundSprite_ ? backgroundSprite_->getContentSize().width : 0.0f;
    // A track of no width has only its minimum.
    float value = minimumValue_;
    if (trackWidth > 0.0f)
        value = minimumValue_ + (location.x / trackWidth) * (maximumValue_ - minimumValue_);
    // On a 200 wide track with bounds 0 and 10, x 50 gives 2.5, and an allowed minimum of 4 raises
    // that to 4. The minimum is applied last, so it wins if the allowed bounds cross.
    value = std::min(value, maximumAllowedValue_);
    value = std::max(value, minimumAllowedValue_);
    return value;
}

bool ControlSlider::onTouchBegan(Touch* touch, Event* /*event*/)
{
    // A hidden ancestor hides the slider too: it takes no touch then.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    const Vec2 location = locationFromTouch(touch);
    setSelected(true);
    thumbSprite_->setVisible(false);
    selectedThumbSprite_->setVisible(true);
    setValue(valueForLocation(location));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event* /*event*/)
{
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    sliderEnded(true);
}

// A cancelled touch ends the drag like a release, keeping the value it had reached; otherwise the
// slider would stay selected with the selected thumb shown.
void ControlSlider::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    sliderEnded(false);
}

void ControlSlider::sliderEnded(bool settle)
{
    // A release reads the value back from the thumb's position, which limits it to the allowed
    // range and sends one more VALUE_CHANGED; a cancel sends none. This must come before
    // setSelected(false) below.
    if (settle && isSelected())
        setValue(valueForLocation(thumbSprite_->getPosition()));
    thumbSprite_->setVisible(true);
    selectedThumbSprite_->setVisible(false);
    setSelected(false);
}

void ControlSlider::needsLayout()
{
    if (!thumbSprite_ || !selectedThumbSprite_ || !progressSprite_ || !backgroundSprite_)
        return;
    const float range = maximumValue_ - minimumValue_;
    const float trackWidth = backgroundSprite_->getContentSize().width;
    // The inverse of valueForLocation: value 2.5 in 0 to 10 on a 200 wide track gives x 50. Equal
    // bounds would divide by zero, so they give 0.
    const float x = range != 0.0f ? (value_ - minimumValue_) / range * trackWidth : 0.0f;

    thumbSprite_->setPosition(Vec2(x, thumbSprite_->getPosition().y));
    selectedThumbSprite_->setPosition(Vec2(x, selectedThumbSprite_->getPosition().y));

    // The width is replaced rather than reduced, and origin and height are kept, so the bar can
    // grow again after a shorter cut.
    Rect cut = progressSprite_->getTextureRect();
    cut.size.width = x;
    progressSprite_->setTextureRectFull(cut, progressSprite_->isTextureRectRotated(), cut.size);
}

} // namespace e2d::extension
