#pragma once

#include "core/Color.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "scene/ActionInterval.h"

#include <cstdint>

// The leaf interval actions: each changes one property of its target over its duration,
// reading the start value when it starts. A "To" action ends at a fixed value and cannot
// reverse (null); a "By" action adds a change to the start value.
//
// The position actions fold in outside changes: before each update they add to their start
// whatever moved the node since their own previous update, so two moves on one node add up and
// a move never undoes a position change made meanwhile by game code.

namespace e2d {

// Moves by a fixed offset.
class MoveBy : public ActionInterval
{
public:
    static MoveBy* create(float duration, const Vec2& delta);
    static MoveBy* create3D(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    MoveBy() = default;
    bool initWithDuration(float duration, const Vec3& delta);

    Vec3 positionDelta_;
    Vec3 startPosition_;
    Vec3 previousPosition_;
};

// Moves to a fixed position (z included: the 2D form moves z to 0).
class MoveTo : public MoveBy
{
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create3D(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

    Vec3 endPosition_;
};

// Moves by an offset in a number of parabolic hops of the given height.
class JumpBy : public ActionInterval
{
public:
    // Null, with a log line, for a negative count of jumps.
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    JumpBy() = default;
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);

    Vec2 startPosition_;
    Vec2 delta_;
    float height_ = 0.0f;
    int jumps_ = 0;
    Vec2 previousPosition_;
};

// Jumps to a fixed position.
class JumpTo : public JumpBy
{
public:
    // Null, with a log line, for a negative count of jumps.
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;

    Vec2 endPosition_;
};

// The end and the two control points of a cubic curve.
struct BezierConfig
{
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves along a cubic curve whose points are relative to the start.
class BezierBy : public ActionInterval
{
public:
    static BezierBy* create(float duration, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    BezierBy() = default;
    bool initWithDuration(float duration, const BezierConfig& config);

    BezierConfig config_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

// Moves along a cubic curve given in absolute points.
class BezierTo : public BezierBy
{
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;

    BezierConfig toConfig_;
};

// Scales to fixed factors.
class ScaleTo : public ActionInterval
{
public:
    static ScaleTo* create(float duration, float scale);
    // The z scale goes to 1.
    static ScaleTo* createXY(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ScaleTo() = default;
    bool initWithDuration(float duration, float scaleX, float scaleY, float scaleZ);

    float startScaleX_ = 0.0f;
    float startScaleY_ = 0.0f;
    float startScaleZ_ = 0.0f;
    float endScaleX_ = 0.0f;
    float endScaleY_ = 0.0f;
    float endScaleZ_ = 0.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
    float deltaZ_ = 0.0f;
};

// Multiplies the scale by factors.
class ScaleBy : public ScaleTo
{
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* createXYZ(float duration, float scaleX, float scaleY, float scaleZ);

    ScaleBy* clone() const override;
    // Null, with a log line, when a factor is 0 (it has no inverse).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

// Rotates to an angle the shorter way round (at most 180 degrees).
class RotateTo : public ActionInterval
{
public:
    static RotateTo* create(float duration, float angle);

    // Reduces start to one turn and sets difference to the shorter turn from it to destination.
    static void calculateAngles(float& startAngle, float& difference, float destination);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateTo() = default;

    Vec3 destinationAngle_;
    Vec3 startAngle_;
    Vec3 difference_;
};

// Rotates by angles in degrees, about z (x and y skewing apart) or in 3D.
class RotateBy : public ActionInterval
{
public:
    static RotateBy* create(float duration, float angle);
    static RotateBy* createXY(float duration, float angleX, float angleY);
    static RotateBy* create3D(float duration, const Vec3& angles);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RotateBy() = default;
    bool initWithDuration(float duration, const Vec3& angles, bool is3D);

    bool is3D_ = false;
    Vec3 deltaAngle_;
    Vec3 startAngle_;
};

// Skews to fixed angles.
class SkewTo : public ActionInterval
{
public:
    static SkewTo* create(float duration, float skewX, float skewY);

    SkewTo* clone() const override;
    SkewTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    SkewTo() = default;

    float startSkewX_ = 0.0f;
    float startSkewY_ = 0.0f;
    float endSkewX_ = 0.0f;
    float endSkewY_ = 0.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
};

// Fades to a fixed opacity. Values an overshooting ease pushes past 0..255 are clamped.
class FadeTo : public ActionInterval
{
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    // The opacity read at the last start.
    uint8_t getFromOpacity() const { return fromOpacity_; }

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, uint8_t opacity);

    uint8_t toOpacity_ = 0;
    uint8_t fromOpacity_ = 0;
};

// Fades to 255, or, as the reverse of a fade out, back to where that fade out started.
// Retains the fade it is the reverse of, so the link outlives that fade's own owners.
class FadeIn : public FadeTo
{
public:
    static FadeIn* create(float duration);

    ~FadeIn() override;

    FadeIn* clone() const override;
    // A FadeOut back to the opacity this fade started from.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Links this fade to the fade whose start opacity it ends at; retained.
    void setReverseAction(FadeTo* action);

protected:
    FadeIn() = default;

    FadeTo* reverseAction_ = nullptr; // retained
};

// Fades to 0, or, as the reverse of a fade in, back to where that fade in started.
// Retains the fade it is the reverse of.
class FadeOut : public FadeTo
{
public:
    static FadeOut* create(float duration);

    ~FadeOut() override;

    FadeOut* clone() const override;
    // A FadeIn back to the opacity this fade started from.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Links this fade to the fade whose start opacity it ends at; retained.
    void setReverseAction(FadeTo* action);

protected:
    FadeOut() = default;

    FadeTo* reverseAction_ = nullptr; // retained
};

// Tints to a fixed colour. Channels an overshooting ease pushes past 0..255 are clamped.
class TintTo : public ActionInterval
{
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TintTo() = default;

    Color3B to_;
    Color3B from_;
};

// Hides and shows the node a number of times: hidden in the first half of each slice, visible
// in the second. Restores the start visibility when it finishes (not when it is removed).
class Blink : public ActionInterval
{
public:
    // Null, with a log line, for a negative count of blinks.
    static Blink* create(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;

protected:
    Blink() = default;

    int blinks_ = 0;
    bool visibleAtStart_ = false;
};

} // namespace e2d
