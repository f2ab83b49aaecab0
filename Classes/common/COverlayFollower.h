#pragma once

#include "math/Rect.h"
#include "scene/Node.h"

// A node drawn in an overlay layer, over the crowd its owner stands in (a pile's count over every
// punyon, a visitor's balloon over every walker and sign), kept to its owner by follow(): at a
// point of the owner's space, at the owner's scale, shown while the owner is on the stage and
// visible along its parents. Whoever owns the overlay's pass calls follow() once a frame.
// It retains its owner, so it never follows a freed node. The owner lets go in its onExit and
// cleanup (leave); the follower lets go too when it is cleaned up with its layer.
class COverlayFollower : public e2d::Node
{
public:
    // Takes content in as its child, at its origin. Null when either is null.
    static COverlayFollower* create(e2d::Node* owner, e2d::Node* content, const e2d::Vec2& point);
    ~COverlayFollower() override;

    // While the owner (its origin) is on the screen, the content's box stays inside area (world
    // points); an owner that leaves the screen takes it along.
    void keepInside(const e2d::Rect& area);
    // Takes the owner's place, scale and visibility of this frame. False (and hidden) when it has
    // no owner, no layer, or an owner off the stage or hidden.
    bool follow();
    // Lets go of the owner and leaves its layer; the content stays its child.
    void leave();
    void cleanup() override;

    // The point of the owner's space that the follower keeps to.
    void setPoint(const e2d::Vec2& point) { point_ = point; }
    const e2d::Vec2& getPoint() const { return point_; }
    e2d::Node* getOwner() const { return owner_; }
    e2d::Node* getContent() const { return content_; }

private:
    COverlayFollower() = default;
    void releaseOwner();

    e2d::Node* owner_ = nullptr;   // retained until leave, cleanup or destruction
    e2d::Node* content_ = nullptr; // a child
    e2d::Vec2 point_;
    e2d::Rect area_;
    bool keepsInside_ = false;
};
