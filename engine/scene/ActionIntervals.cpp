/*
 * Changes a node's position, scale, rotation, skew, opacity, colour or visibility over a duration.
 * A factory stores the parameters, startWithTarget reads the node's current state and derives the
 * differences, and update turns a time, 0 to 1 unless an ease overshoots, into a value computed
 * from that stored start. So startWithTarget has to run before update. For moves, jumps and curves
 * the "To" class turns its goal into an offset at the start and leaves update to its "By" base;
 * scaling goes the other way round, with ScaleBy built on ScaleTo. A clone copies parameters, not
 * progress.
 */
#include "scene/ActionIntervals.h"

#include "core/Log.h"
#include "scene/Node.h"

#include <cmath>
#include <new>

namespace e2d {

namespace {

// An interpolated opacity or colour channel as a byte. An overshooting ease can push the value
// past 0..255; clamping keeps a back-eased fade to 255 from wrapping round to transparent.
uint8_t toByte(float value)
{
    if (!(value > 0.0f)) // NaN too
        return 0;
    if (value >= 255.0f)
        return 255;
    // The cast drops the fraction, so halfway from 0 to 255 is 127.5 and gives 127. The checks
    // above matter because converting a float that does not fit the byte is undefined.
    return static_cast<uint8_t>(value);
}

uint8_t interpolateByte(uint8_t from, uint8_t to, float time)
{
    // The difference is taken in float so that it can be negative: from 200 to 100 at time 0.25
    // gives 200 - 25 = 175.
    return toByte(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * time);
}

// Brings a difference of angles into [-180, 180].
float shorterTurn(float difference)
{
    // Each side is corrected by one turn at most, so the result is in range only for differences
    // between -540 and 540. 340 becomes -20, and -200 becomes 160.
    if (difference > 180.0f)
        difference -= 360.0f;
    if (difference < -180.0f)
        difference += 360.0f;
    return difference;
}

// The remainder of angle by period, keeping the sign the way the skew start expects.
float reduceAngle(float angle, float period)
{
    // fmod takes its sign from the angle, whatever the sign of the period: 370 by 360 gives 10 and
    // -370 gives -10.
    return angle > 0.0f ? std::fmod(angle, period) : std::fmod(angle, -period);
}

// One axis of a cubic Bezier curve whose start point is 0, which is why the first term adds
// nothing. With controls 0 and 100 and end 100, t = 0.5 gives 37.5 + 12.5 = 50. At t = 1 only the
// end is left.
float bezierAt(float end, float control1, float control2, float t)
{
    return std::pow(1.0f - t, 3.0f) * 0.0f + 3.0f * t * std::pow(1.0f - t, 2.0f) * control1 +
           3.0f * std::pow(t, 2.0f) * (1.0f - t) * control2 + std::pow(t, 3.0f) * end;
}

} // namespace

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    return create3D(duration, Vec3(delta.x, delta.y, 0.0f));
}

MoveBy* MoveBy::create3D(float duration, const Vec3& delta)
{
    auto* action = new (std::nothrow) MoveBy();
    // The test of action comes first so that a failed allocation, which the nothrow new reports as
    // null, is not dereferenced.
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta)
{
    positionDelta_ = delta;
    return ActionInterval::initWithDuration(duration);
}

MoveBy* MoveBy::clone() const
{
    // Only the duration and the offset go into the copy; it reads its own start position when it
    // is started.
    return create3D(duration_, positionDelta_);
}

MoveBy* MoveBy::reverse() const
{
    return create3D(duration_, -positionDelta_);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both fields get the same value, so the first update finds no outside movement to fold in.
    previousPosition_ = startPosition_ = target->getPosition3D();
}

void MoveBy::update(float time)
{
    if (!target_)
        return;
    // What the node moved since the last update is added to the start. Say the offset is 100 and
    // the start 0: time 0.5 sets 50, game code then moves the node to 60, and at time 0.6 the
    // start becomes 10 and the new position 10 + 60 = 70.
    const Vec3 current = target_->getPosition3D();
    startPosition_ = startPosition_ + (current - previousPosition_);
    const Vec3 position = startPosition_ + positionDelta_ * time;
    target_->setPosition3D(position);
    // Remembers this action's own result, so that the next update counts only movement made by
    // others.
    previousPosition_ = position;
}

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create3D(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create3D(float duration, const Vec3& position)
{
    auto* action = new (std::nothrow) MoveTo();
    if (action)
        action->endPosition_ = position;
    // The base is named because MoveBy's two-argument initWithDuration hides the one that takes
    // only a duration. The offset is left open here, as it depends on where the node is at the
    // start.
    return autoreleaseIfInitialized(action, action && action->ActionInterval::initWithDuration(duration));
}

MoveTo* MoveTo::clone() const
{
    return create3D(duration_, endPosition_);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Worked out anew at each start, so the action can run again from another place: from 30 to
    // 100 the offset is 70. Since update folds in outside changes, a push of 10 on the way makes
    // the node end at 110.
    positionDelta_ = endPosition_ - target->getPosition3D();
}

// JumpBy

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    // Zero is allowed: the hop term in update is then 0 and the node slides in a straight line.
    if (jumps < 0)
    {
        log("JumpBy: create: negative jump count %d", jumps);
        return nullptr;
    }
    auto* action = new (std::nothrow) JumpBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps)
{
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return ActionInterval::initWithDuration(duration);
}

JumpBy* JumpBy::clone() const
{
    return create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const
{
    // The height keeps its sign, so the way back also hops upwards for a positive height.
    return create(duration_, -delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    previousPosition_ = startPosition_ = target->getPosition();
}

void JumpBy::update(float time)
{
    if (!target_)
        return;
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) runs from 0 up to 1
    // in the middle and back to 0. With 2 jumps, time 0.25 gives frac 0.5 and the full height. At
    // time 1 frac is 0, so the node lands exactly on the offset.
    const float frac = std::fmod(static_cast<float>(jumps_) * time, 1.0f);
    const float y = height_ * 4.0f * frac * (1.0f - frac) + delta_.y * time;
    const float x = delta_.x * time;

    const Vec2 current = target_->getPosition();
    // The same folding in of outside movement as in MoveBy, but in x and y only.
    startPosition_ += current - previousPosition_;
    const Vec2 position = startPosition_ + Vec2(x, y);
    target_->setPosition(position);
    previousPosition_ = position;
}

// JumpTo

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    if (jumps < 0)
    {
        log("JumpTo: create: negative jump count %d", jumps);
        return nullptr;
    }
    auto* action = new (std::nothrow) JumpTo();
    if (action)
        action->endPosition_ = position;
    // The offset given here is overwritten when the action starts.
    return autoreleaseIfInitialized(action, action && action->JumpBy::initWithDuration(duration, Vec2(), height, jumps));
}

JumpTo* JumpTo::clone() const
{
    return create(duration_, endPosition_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    // The base has to start first, since it fills in the startPosition_ used here.
    delta_ = endPosition_ - startPosition_;
}

// BezierBy

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    auto* action = new (std::nothrow) BezierBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config)
{
    config_ = config;
    return ActionInterval::initWithDuration(duration);
}

BezierBy* BezierBy::clone() const
{
    return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const
{
    BezierConfig reversed;
    reversed.endPosition = -config_.endPosition;
    // The same curve seen from its end, with the control points swapped because they are passed in
    // the opposite order. On one axis, end 100 with controls 20 and 70 becomes end -100 with
    // controls -30 and -80; started from 100, these are the places 70, 20 and 0 again.
    reversed.controlPoint1 = config_.controlPoint2 - config_.endPosition;
    reversed.controlPoint2 = config_.controlPoint1 - config_.endPosition;
    return create(duration_, reversed);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    previousPosition_ = startPosition_ = target->getPosition();
}

void BezierBy::update(float time)
{
    if (!target_)
        return;
    // Each axis is evaluated by itself and gives an offset from the start: 0 at time 0 and the end
    // point at time 1.
    const float x = bezierAt(config_.endPosition.x, config_.controlPoint1.x, config_.controlPoint2.x, time);
    const float y = bezierAt(config_.endPosition.y, config_.controlPoint1.y, config_.controlPoint2.y, time);

    const Vec2 current = target_->getPosition();
    startPosition_ += current - previousPosition_;
    const Vec2 position = startPosition_ + Vec2(x, y);
    target_->setPosition(position);
    previousPosition_ = position;
}

// BezierTo

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    auto* action = new (std::nothrow) BezierTo();
    if (action)
        action->toConfig_ = config;
    return autoreleaseIfInitialized(action, action && action->BezierBy::initWithDuration(duration, config));
}

BezierTo* BezierTo::clone() const
{
    // The absolute points are the ones to copy; config_ holds points relative to the last start
    // once the action has run.
    return create(duration_, toConfig_);
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // Subtracts from the untouched toConfig_, not from config_ itself, so a second start does not
    // subtract a start position twice. The base call must come first to set startPosition_.
    config_.endPosition = toConfig_.endPosition - startPosition_;
    config_.controlPoint1 = toConfig_.controlPoint1 - startPosition_;
    config_.controlPoint2 = toConfig_.controlPoint2 - startPosition_;
}

// ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale)
{
    auto* action = new (std::nothrow) ScaleTo();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, scale, scale, scale));
}

ScaleTo* ScaleTo::createXY(float duration, float scaleX, float scaleY)
{
    auto* action = new (std::nothrow) ScaleTo();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, scaleX, scaleY, 1.0f));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ)
{
    endScaleX_ = scaleX;
    endScaleY_ = scaleY;
    endScaleZ_ = scaleZ;
    return ActionInterval::initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const
{
    // Built by hand because createXY would set the z factor to 1 and lose the stored one.
    auto* action = new (std::nothrow) ScaleTo();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration_, endScaleX_, endScaleY_, endScaleZ_));
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
    startScaleZ_ = target->getScaleZ();
    deltaX_ = endScaleX_ - startScaleX_;
    deltaY_ = endScaleY_ - startScaleY_;
    deltaZ_ = endScaleZ_ - startScaleZ_;
}

void ScaleTo::update(float time)
{
    if (!target_)
        return;
    // Set from the stored start each time, so unlike the position actions this overwrites scale
    // changes made by others while it runs.
    target_->setScaleX(startScaleX_ + deltaX_ * time);
    target_->setScaleY(startScaleY_ + deltaY_ * time);
    target_->setScaleZ(startScaleZ_ + deltaZ_ * time);
}

// ScaleBy

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return createXYZ(duration, scale, scale, scale);
}

ScaleBy* ScaleBy::createXYZ(float duration, float scaleX, float scaleY, float scaleZ)
{
    auto* action = new (std::nothrow) ScaleBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, scaleX, scaleY, scaleZ));
}

ScaleBy* ScaleBy::clone() const
{
    return createXYZ(duration_, endScaleX_, endScaleY_, endScaleZ_);
}

ScaleBy* ScaleBy::reverse() const
{
    if (endScaleX_ == 0.0f || endScaleY_ == 0.0f || endScaleZ_ == 0.0f)
    {
        log("ScaleBy: reverse: a factor of 0 cannot be undone");
        return nullptr;
    }
    // The inverse factors undo the scaling: a factor of 4 is followed by 0.25. The check above
    // keeps this from dividing by 0.
    return createXYZ(duration_, 1.0f / endScaleX_, 1.0f / endScaleY_, 1.0f / endScaleZ_);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Here the endScale fields hold factors, not final scales, so the differences ScaleTo has just
    // computed are replaced. From scale 2 with factor 3, ScaleTo leaves 3 - 2 = 1 and this line
    // makes it 6 - 2 = 4, ending at 6.
    deltaX_ = startScaleX_ * endScaleX_ - startScaleX_;
    deltaY_ = startScaleY_ * endScaleY_ - startScaleY_;
    deltaZ_ = startScaleZ_ * endScaleZ_ - startScaleZ_;
}

// RotateTo

RotateTo* RotateTo::create(float duration, float angle)
{
    auto* action = new (std::nothrow) RotateTo();
    // A plain rotation is stored as the same angle for x and y, which is what lets update take its
    // setRotation branch.
    if (action)
        action->destinationAngle_ = Vec3(angle, angle, 0.0f);
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration));
}

void RotateTo::calculateAngles(float& startAngle, float& difference, float destination)
{
    // startAngle is both input and output, and must be reduced before the difference is taken.
    // From 370 to 350 the start becomes 10, the difference 340 becomes -20, and the turn ends at
    // -10, the same direction as 350.
    startAngle = reduceAngle(startAngle, 360.0f);
    difference = shorterTurn(destination - startAngle);
}

RotateTo* RotateTo::clone() const
{
    auto* action = new (std::nothrow) RotateTo();
    if (action)
        action->destinationAngle_ = destinationAngle_;
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration_));
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startAngle_ = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    calculateAngles(startAngle_.x, difference_.x, destinationAngle_.x);
    calculateAngles(startAngle_.y, difference_.y, destinationAngle_.y);
    calculateAngles(startAngle_.z, difference_.z, destinationAngle_.z);
}

void RotateTo::update(float time)
{
    if (!target_)
        return;
    // Equal axes are an ordinary rotation and go through one call. They differ when the node was
    // skewed unevenly at the start; then each axis takes its own shorter way.
    if (startAngle_.x == startAngle_.y && difference_.x == difference_.y)
    {
        target_->setRotation(startAngle_.x + difference_.x * time);
        return;
    }
    target_->setRotationSkewX(startAngle_.x + difference_.x * time);
    target_->setRotationSkewY(startAngle_.y + difference_.y * time);
}

// RotateBy

RotateBy* RotateBy::create(float duration, float angle)
{
    auto* action = new (std::nothrow) RotateBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, Vec3(angle, angle, 0.0f), false));
}

RotateBy* RotateBy::createXY(float duration, float angleX, float angleY)
{
    auto* action = new (std::nothrow) RotateBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, Vec3(angleX, angleY, 0.0f), false));
}

RotateBy* RotateBy::create3D(float duration, const Vec3& angles)
{
    auto* action = new (std::nothrow) RotateBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, angles, true));
}

bool RotateBy::initWithDuration(float duration, const Vec3& angles, bool is3D)
{
    deltaAngle_ = angles;
    is3D_ = is3D;
    return ActionInterval::initWithDuration(duration);
}

RotateBy* RotateBy::clone() const
{
    auto* action = new (std::nothrow) RotateBy();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration_, deltaAngle_, is3D_));
}

RotateBy* RotateBy::reverse() const
{
    if (is3D_)
        return create3D(duration_, -deltaAngle_);
    // Also serves actions made with a single angle, since create stores that angle in both x and
    // y.
    return createXY(duration_, -deltaAngle_.x, -deltaAngle_.y);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The start is not reduced and the turn not shortened, so 720 really makes two full turns.
    if (is3D_)
        startAngle_ = target->getRotation3D();
    else
        startAngle_ = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
}

void RotateBy::update(float time)
{
    if (!target_)
        return;
    // The mode must match the one used at the start, because startAngle_ holds either the 3D
    // rotation or the two skew rotations.
    if (is3D_)
    {
        target_->setRotation3D(startAngle_ + deltaAngle_ * time);
        return;
    }
    if (startAngle_.x == startAngle_.y && deltaAngle_.x == deltaAngle_.y)
    {
        target_->setRotation(startAngle_.x + deltaAngle_.x * time);
        return;
    }
    target_->setRotationSkewX(startAngle_.x + deltaAngle_.x * time);
    target_->setRotationSkewY(startAngle_.y + deltaAngle_.y * time);
}

// SkewTo

SkewTo* SkewTo::create(float duration, float skewX, float skewY)
{
    auto* action = new (std::nothrow) SkewTo();
    if (action)
    {
        action->endSkewX_ = skewX;
        action->endSkewY_ = skewY;
    }
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration));
}

SkewTo* SkewTo::clone() const
{
    return create(duration_, endSkewX_, endSkewY_);
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // NOTE: x reduces by half a turn but y by a whole one; kept as the behaviour callers know.
    startSkewX_ = reduceAngle(target->getSkewX(), 180.0f);
    // With a start of 190 and an end of 20, x starts from 10 and changes by 10, while y starts
    // from 190 and changes by -170.
    deltaX_ = shorterTurn(endSkewX_ - startSkewX_);
    startSkewY_ = reduceAngle(target->getSkewY(), 360.0f);
    deltaY_ = shorterTurn(endSkewY_ - startSkewY_);
}

void SkewTo::update(float time)
{
    if (!target_)
        return;
    target_->setSkewX(startSkewX_ + deltaX_ * time);
    target_->setSkewY(startSkewY_ + deltaY_ * time);
}

// FadeTo

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new (std::nothrow) FadeTo();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    toOpacity_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const
{
    return create(duration_, toOpacity_);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (target_)
        target_->setOpacity(interpolateByte(fromOpacity_, toOpacity_, time));
}

// FadeIn

FadeIn* FadeIn::create(float duration)
{
    auto* action = new (std::nothrow) FadeIn();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, 255));
}

FadeIn::~FadeIn()
{
    safeRelease(reverseAction_);
}

FadeIn* FadeIn::clone() const
{
    return create(duration_);
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* action = FadeOut::create(duration_);
    // The new fade retains this one, but this one keeps no link back, so the two do not hold each
    // other alive. The const_cast is needed because the link takes a non-const pointer.
    if (action)
        action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

void FadeIn::setReverseAction(FadeTo* action)
{
    if (reverseAction_ == action)
        return;
    // Retain comes before release: if the old action held the last reference to the new one,
    // releasing it first would destroy the new one too.
    safeRetain(action);
    safeRelease(reverseAction_);
    reverseAction_ = action;
}

void FadeIn::startWithTarget(Node* target)
{
    // The end is looked up at each start, not when the link is made, because the linked fade may
    // not have run by then. After a fade out that began at 180, this fade ends at 180.
    toOpacity_ = reverseAction_ ? reverseAction_->getFromOpacity() : 255;
    FadeTo::startWithTarget(target);
}

// FadeOut

FadeOut* FadeOut::create(float duration)
{
    auto* action = new (std::nothrow) FadeOut();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration, 0));
}

FadeOut::~FadeOut()
{
    safeRelease(reverseAction_);
}

FadeOut* FadeOut::clone() const
{
    return create(duration_);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* action = FadeIn::create(duration_);
    // Mirrors FadeIn::reverse: the new fade in retains this fade out and will ask it for its start
    // opacity.
    if (action)
        action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::setReverseAction(FadeTo* action)
{
    if (reverseAction_ == action)
        return;
    // The new action is retained first, so it survives even if the old one was all that kept it
    // alive.
    safeRetain(action);
    safeRelease(reverseAction_);
    reverseAction_ = action;
}

void FadeOut::startWithTarget(Node* target)
{
    // A fade in that began at 40 makes its linked fade out end at 40; without a link the end is 0.
    toOpacity_ = reverseAction_ ? reverseAction_->getFromOpacity() : 0;
    FadeTo::startWithTarget(target);
}

// TintTo

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new (std::nothrow) TintTo();
    if (action)
        action->to_ = Color3B(red, green, blue);
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration));
}

TintTo* TintTo::clone() const
{
    return create(duration_, to_.r, to_.g, to_.b);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        from_ = target->getColor();
}

void TintTo::update(float time)
{
    if (!target_)
        return;
    // The channels are interpolated and clamped separately, so an overshoot in one leaves the
    // others as they are.
    target_->setColor(Color3B(interpolateByte(from_.r, to_.r, time), interpolateByte(from_.g, to_.g, time),
                              interpolateByte(from_.b, to_.b, time)));
}

// Blink

Blink* Blink::create(float duration, int blinks)
{
    if (blinks < 0)
    {
        log("Blink: create: negative blink count %d", blinks);
        return nullptr;
    }
    auto* action = new (std::nothrow) Blink();
    if (action)
        action->blinks_ = blinks;
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration));
}

Blink* Blink::clone() const
{
    return create(duration_, blinks_);
}

Blink* Blink::reverse() const
{
    // Blinking backwards is the same as forwards, so this is a plain copy.
    return create(duration_, blinks_);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read before the first update hides the node, so that stop has the right state to restore.
    visibleAtStart_ = target->isWishedVisible();
}

void Blink::update(float time)
{
    // On the step that completes the duration isDone is already true, so that update changes
    // nothing and the final visibility is left to stop.
    if (!target_ || isDone())
        return;
    // No blinks is one slice that never reaches its visible half.
    if (blinks_ == 0)
    {
        target_->setVisible(false);
        return;
    }
    // The zero case has returned above, so this cannot divide by 0. With 2 blinks a slice is 0.5:
    // time 0.1 is hidden, 0.3 is past 0.25 and visible, and 0.6 is 0.1 into the second slice and
    // hidden again.
    const float slice = 1.0f / static_cast<float>(blinks_);
    const float m = std::fmod(time, slice);
    target_->setVisible(m > slice / 2.0f);
}

void Blink::stop()
{
    // ActionManager calls stop once an action is done, but not when it removes one early; the node
    // then keeps the visibility of the last update.
    if (target_)
        target_->setVisible(visibleAtStart_);
    ActionInterval::stop();
}

} // namespace e2d
