#pragma once

#include "scene/Node.h"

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

    // Fades the cursor in at the position, then lifts it and presses it down for good.
    void pointAt(const e2d::Vec2& position);
    // While the tap hint points at the target, a touch anywhere else does nothing: the player can
    // only go the way shown. The first touch on the target ends the wait (what it opens may show
    // a hint of its own), as do hide, another hint, or the target leaving the screen. A tap on the
    // cursor itself is a tap on the target: the player taps the hand as often as what it shows.
    void waitFor(e2d::Node* target);
    // Where a hint at the target points: the lower right of its box, so the cursor, which hangs
    // down and right of its fingertip, leaves the label in the middle readable, though never so
    // far right that the cursor leaves the screen; the point given for a target with nothing to
    // show.
    e2d::Vec2 aimAt(e2d::Node* target, const e2d::Vec2& point) const;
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
    void appear(const e2d::Vec2& position);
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
