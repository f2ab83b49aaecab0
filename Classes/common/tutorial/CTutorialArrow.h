#pragma once

#include "core/EventTouch.h"
#include "scene/Node.h"

#include <vector>

namespace e2d {
class Sprite;
}

// The pointing cursor a tutorial puts over a button (tap hint) or along a drag path. Holds one
// child sprite, hidden until the first hint; the node stays in its scene between hints, above
// everything else, so its touch listener hears every touch first.
//
// NOTE: it is a touch gate. While a hint waits for its target (pointAtNode), every touch outside
// the target is swallowed here: the rest of the screen does nothing until the player taps the way
// shown. A tap on the hand itself is replayed to the target as a synthetic touch (kSyntheticTouchId)
// at the point shown. When a button does nothing in a tutorial, look here first.
class CTutorialArrow : public e2d::Node
{
public:
    // The id of the synthetic tap. The platform's touches take the ids 0 to kMaxTouches - 1 (its
    // slots); this one is past them and goes straight to the dispatcher, so no slot table ever sees
    // it. Index no table by touch id with it.
    static constexpr int kSyntheticTouchId = e2d::EventTouch::kMaxTouches;

    // Autoreleased; null on failure.
    static CTutorialArrow* create();
    bool init() override;
    void update(float delta) override;
    // The back key as a tap on control (null: on no control): the gate holds it, as it holds a touch,
    // while a hint waits for another target. True when it may act; it then ends the wait.
    bool letsBackKeyTo(const e2d::Node* control);

    ~CTutorialArrow() override;

    // Which way the hand hangs from its fingertip: down and right as drawn, or mirrored.
    enum class Hang
    {
        DownRight,
        DownLeft,
        UpRight,
        UpLeft,
    };

    // Points at the target (see aimAt) and waits for it. While it waits, a touch anywhere else
    // does nothing: the player can only go the way shown. The first touch on the target ends the
    // wait (what it opens may show a hint of its own), as do hide, another hint, a touch while the
    // target or a parent is hidden, or the target leaving the scene (let go in the next frame, not
    // kept alive until a touch). A tap on the cursor itself is a tap on the target: the player taps
    // the hand as often as what it shows.
    void pointAtNode(e2d::Node* target);
    // Fades the cursor in at the point (the arrow's space), then lifts it and presses it down for
    // good. Nothing waits: every touch goes where it would.
    void pointAtPoint(const e2d::Vec2& point, Hang hang = Hang::DownRight);
    e2d::Node* getWaitTarget() const { return waitTarget_; }
    // Fades the cursor in 200 points left of the position, then slides it 400 points right for good.
    void swipeFrom(const e2d::Vec2& position);
    // Fades the cursor out, then hides it.
    void hide();

    e2d::Sprite* getCursor() const { return cursor_; }
    // Whether a hint shows (from pointAtNode / pointAtPoint / swipeFrom until hide), and the point
    // it shows, in the arrow's own space: scripted runs tap where the game points.
    bool isPointing() const { return pointing_; }
    const e2d::Vec2& getPoint() const { return point_; }

private:
    struct Aim
    {
        e2d::Vec2 point;
        Hang hang = Hang::DownRight;
    };
    // Where a hint at the target points: a corner of its box, with the hand hanging out of the
    // box from there, so the label in the middle stays readable. The lower right, the hand hanging
    // down and right as drawn (never so far right that it leaves the screen), unless the hand there
    // would cover text shown outside the target, such as the next button's label: then the first
    // of the top edge's middle (the hand above the target: lifted from a corner of a button in a
    // row, it would show over the gap to the next one), the lower left, upper right and upper left
    // where the hand, mirrored to hang outward, covers no text, the target's included, and stays
    // on the screen; the lower right when none is clear. The target's anchor when it shows nothing.
    // NOTE: the text looked at is every label shown in the scene, not only the target's
    // neighbours: a label added anywhere on the screen can move the hand, and with it the point a
    // scripted tap-arrow taps.
    Aim aimAt(e2d::Node* target) const;
    void appear(const e2d::Vec2& position, Hang hang);
    // The boxes (world space) the hand's finger and palm take, pointing as aimed, lifted and
    // pressed.
    std::vector<e2d::Rect> handParts(const Aim& aim) const;
    void waitFor(e2d::Node* target);
    void stopWaiting();
    // Whether a touch at the point (world space) is one the hint lets through.
    bool letsThrough(const e2d::Vec2& point);
    // Lets go of a target that can no longer be tapped (it or a parent hidden or gone): waiting for
    // it would lock the game. True when there is no target (left).
    bool dropUntappableTarget();
    // Whether the point (world space) falls on the cursor as it shows now.
    bool onCursor(const e2d::Vec2& point) const;
    // A tap at the point the hint shows, as the player's finger would make it.
    void tapTarget();

    e2d::Sprite* cursor_ = nullptr; // a child
    bool pointing_ = false;
    e2d::Vec2 point_;
    e2d::Node* waitTarget_ = nullptr; // retained while the hint waits for it; let go when it leaves the scene
};
