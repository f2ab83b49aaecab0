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
    // a hint of its own), as do hide, another hint, or the target leaving the screen.
    void waitFor(e2d::Node* target);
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

    e2d::Sprite* cursor_ = nullptr; // a child
    bool pointing_ = false;
    e2d::Vec2 target_;
    e2d::Node* waitTarget_ = nullptr; // retained while the hint waits for it
};
