/*
 * Ties a node in one layer to a point in another branch of the scene tree. Creation joins
 * follower, owner and content; follow() then goes through world space to carry the owner's place,
 * scale and visibility across. Leave, cleanup and destruction all give the owner back through one
 * shared release.
 */
#include "common/COverlayFollower.h"

#include "core/Director.h"

#include <new>

COverlayFollower* COverlayFollower::create(e2d::Node* owner, e2d::Node* content, const e2d::Vec2& point)
{
    if (owner == nullptr || content == nullptr)
    {
        return nullptr;
    }
    auto* made = new (std::nothrow) COverlayFollower();
    if (made == nullptr || !made->init())
    {
        delete made;
        return nullptr;
    }
    made->autorelease();
    made->owner_ = owner;
    // Retained only once init has succeeded, so the failure path above has no owner to give back.
    owner->retain();
    made->point_ = point;
    made->content_ = content;
    content->setPosition(e2d::Vec2::ZERO);
    made->addChild(content);
    return made;
}

COverlayFollower::~COverlayFollower()
{
    releaseOwner();
}

void COverlayFollower::keepInside(const e2d::Rect& area)
{
    area_ = area;
    keepsInside_ = true;
}

bool COverlayFollower::follow()
{
    const e2d::Node* overlay = getParentConst();
    bool shown = owner_ != nullptr && overlay != nullptr && owner_->isRunning();
    // The follower hangs outside the owner's branch, so a hidden ancestor would not hide it by
    // itself; one is enough to end the walk with shown false.
    for (const e2d::Node* node = owner_; node != nullptr && shown; node = node->getParentConst())
    {
        shown = node->isVisible();
    }
    setVisible(shown);
    if (!shown)
    {
        return false;
    }
    const e2d::Vec2 origin = owner_->convertToWorldSpace(point_);
    // The world length of one owner unit is its scale with all parents included. Dividing by the
    // overlay's own scale at the end cancels what the layer adds: 1.5 in an overlay at 0.5 gives a
    // local scale of 3.
    const float scale = owner_->convertToWorldSpace(point_ + e2d::Vec2(1.0f, 0.0f)).distance(origin);
    const float overlayScale =
        overlay->convertToWorldSpace(e2d::Vec2(1.0f, 0.0f)).distance(overlay->convertToWorldSpace(e2d::Vec2::ZERO));
    e2d::Vec2 at = origin;
    const e2d::Director* director = e2d::Director::getInstance();
    const e2d::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    if (keepsInside_ && content_ != nullptr && screen.containsPoint(owner_->convertToWorldSpace(e2d::Vec2::ZERO)))
    {
        // The content's box at the owner's scale, measured from the follower's origin.
        const e2d::Rect box = content_->getBoundingBox();
        const float left = at.x + box.getMinX() * scale;
        const float right = at.x + box.getMaxX() * scale;
        const float bottom = at.y + box.getMinY() * scale;
        const float top = at.y + box.getMaxY() * scale;
        // With the area starting at x 15 and left at 5, the follower moves 10 to the right. When
        // both sides stick out, the left one is brought in.
        if (left < area_.getMinX())
        {
            at.x += area_.getMinX() - left;
        }
        else if (right > area_.getMaxX())
        {
            at.x -= right - area_.getMaxX();
        }
        if (bottom < area_.getMinY())
        {
            at.y += area_.getMinY() - bottom;
        }
        else if (top > area_.getMaxY())
        {
            at.y -= top - area_.getMaxY();
        }
    }
    setPosition(overlay->convertToNodeSpace(at));
    setScale(overlayScale > 0.0f ? scale / overlayScale : 1.0f);
    return true;
}

void COverlayFollower::leave()
{
    // Held across the removal: the layer may hold the last reference.
    retain();
    releaseOwner();
    removeFromParentAndCleanup(true);
    release();
}

void COverlayFollower::cleanup()
{
    e2d::Node::cleanup();
    releaseOwner();
}

void COverlayFollower::releaseOwner()
{
    e2d::Node* owner = owner_;
    // Cleared before the release, so a later call, such as the one from cleanup during leave,
    // finds null and releases nothing twice.
    owner_ = nullptr;
    if (owner != nullptr)
    {
        owner->release();
    }
}
