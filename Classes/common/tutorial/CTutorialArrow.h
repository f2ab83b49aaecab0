#pragma once

#include "scene/Node.h"

#include <vector>

namespace e2d {
class Sprite;
}

// The pointing cursor a tutorial puts over a button (tap hint) or along a drag path. Holds one
// child sprite, hidden until the first hint; the node stays in its scene between hints.
class CTutorialArrow : public e2d::Node
{
public:
    // Autoreleased; null on failure.
    static CTutorialArrow* create();
    bool init() override;

    ~CTutorialArrow() override;

    // Which way the hand hangs from its fingertip: down and right as drawn, or mirrored.
    enum class Hang
    {
        DownRight,
        DownLeft,
        UpRight,
        UpLeft,
    };
    struct Aim
    {
        e2d::Vec2 point;
        Hang hang = Hang::DownRight;
    };

    // Fades the cursor in at the position, then lifts it and presses it down for good.
    void pointAt(const e2d::Vec2& position, Hang hang = Hang::DownRight);
    void pointAt(const Aim& aim) { pointAt(aim.point, aim.hang); }
    // While the tap hint points at the target, a touch anywhere else does nothing: the player can
    // only go the way shown. The first touch on the target ends the wait (what it opens may show
    // a hint of its own), as do hide, another hint, or the target leaving the screen. A tap on the
    // cursor itself is a tap on the target: the player taps the hand as often as what it shows.
    void waitFor(e2d::Node* target);
    // Where a hint at the target points: a corner of its box, with the hand hanging out of the
    // box from there, so the label in the middle stays readable. The lower right, the hand hanging
    // down and right as drawn (never so far right that it leaves the screen), unless the hand there
    // would cover text shown outside the target, such as the next button's label: then the first
    // of the lower left, upper right and upper left where the hand, mirrored to hang outward,
    // covers no text, the target's included, and stays on the screen; the lower right when none
    // is clear. The point given for a target with nothing to show.
    Aim aimAt(e2d::Node* target, const e2d::Vec2& point) const;
    e2d::Node* getWaitTarget() const { return waitTarget_; }
    // Fades the cursor in 200 points left of the position, then slides it 400 points right for good.
    void swipeFrom(const e2d::Vec2& position);
    // Fades the cursor out, then hides it.
    void hide();

    e2d::Sprite* getCursor() const { return cursor_; }
    // Whether a hint shows (from pointAt / swipeFrom until hide), and the point it was given, in
    // the arrow's own space: scripted runs tap where the game points.
    bool isPointing() const { return pointing_; }
    const e2d::Vec2& getTarget() const { return target_; }

private:
    void appear(const e2d::Vec2& position, Hang hang);
    // The boxes (world space) the hand's finger and palm take, pointing as aimed, lifted and
    // pressed.
    std::vector<e2d::Rect> handParts(const Aim& aim) const;
    void stopWaiting();
    // Whether a touch at the point (world space) is one the hint lets through.
    bool letsThrough(const e2d::Vec2& point);
    // Whether the point (world space) falls on the cursor as it shows now.
    bool onCursor(const e2d::Vec2& point) const;
    // A tap at the point the hint shows, as the player's finger would make it.
    void tapTarget();

    e2d::Sprite* cursor_ = nullptr; // a child
    bool pointing_ = false;
    e2d::Vec2 target_;
    e2d::Node* waitTarget_ = nullptr; // retained while the hint waits for it
};
