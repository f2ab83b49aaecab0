#include "common/tutorial/CTutorialArrow.h"

#include "common/CommonDefines.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/EventTouch.h"
#include "core/Touch.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <new>

namespace {
// The node's box on screen. A node of no size of its own, or one the size of the screen (a
// layout's root), only holds pictures: its box is that of what it holds.
e2d::Rect shownBox(e2d::Node* node)
{
    const e2d::Size& size = node->getContentSize();
    const e2d::Size screen = e2d::Director::getInstance()->getWinSize();
    if (size.width > 0.0f && size.height > 0.0f && (size.width < screen.width || size.height < screen.height))
    {
        const e2d::Vec2 corners[] = {node->convertToWorldSpace(e2d::Vec2(0.0f, 0.0f)),
                                     node->convertToWorldSpace(e2d::Vec2(size.width, 0.0f)),
                                     node->convertToWorldSpace(e2d::Vec2(0.0f, size.height)),
                                     node->convertToWorldSpace(e2d::Vec2(size.width, size.height))};
        float left = corners[0].x;
        float right = corners[0].x;
        float bottom = corners[0].y;
        float top = corners[0].y;
        for (const e2d::Vec2& corner : corners)
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
        return e2d::Rect(left, bottom, right - left, top - bottom);
    }
    e2d::Rect box;
    for (e2d::Node* child : node->getChildren())
    {
        if (!child->isVisible())
        {
            continue;
        }
        const e2d::Rect part = shownBox(child);
        if (part.size.width <= 0.0f || part.size.height <= 0.0f)
        {
            continue;
        }
        if (box.size.width <= 0.0f)
        {
            box = part;
            continue;
        }
        const float left = std::min(box.getMinX(), part.getMinX());
        const float bottom = std::min(box.getMinY(), part.getMinY());
        box.setRect(left, bottom, std::max(box.getMaxX(), part.getMaxX()) - left,
                    std::max(box.getMaxY(), part.getMaxY()) - bottom);
    }
    return box;
}
} // namespace

CTutorialArrow* CTutorialArrow::create()
{
    auto* arrow = new (std::nothrow) CTutorialArrow();
    if (arrow != nullptr && arrow->init())
    {
        arrow->autorelease();
        return arrow;
    }
    delete arrow;
    return nullptr;
}

bool CTutorialArrow::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    cursor_ = e2d::Sprite::createWithSpriteFrameName("cursor_tutorial.png");
    if (cursor_ == nullptr)
    {
        // A missing frame is a fault of the atlas; the hints then show nothing.
        cursor_ = e2d::Sprite::createEmpty();
        if (cursor_ == nullptr)
        {
            return false;
        }
    }
    // The fingertip of the picture.
    cursor_->setAnchorPoint(e2d::Vec2(0.22f, 0.85f));
    // Scripted runs wait for a hint by this name.
    cursor_->setName("tutorialCursor");
    cursor_->setVisible(false);
    addChild(cursor_);
    // The scene keeps the arrow above everything else, so its listener hears every touch first.
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        // A touch on the cursor outside its target is held, and its end taps the target.
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) { return !letsThrough(touch->getLocation()); };
        touches->onTouchEnded = [this](e2d::Touch* touch, e2d::Event*) {
            if (waitTarget_ != nullptr && onCursor(touch->getStartLocation()) && onCursor(touch->getLocation()))
            {
                tapTarget();
            }
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    return true;
}

CTutorialArrow::~CTutorialArrow()
{
    stopWaiting();
}

void CTutorialArrow::waitFor(e2d::Node* target)
{
    stopWaiting();
    waitTarget_ = target;
    if (waitTarget_ != nullptr)
    {
        waitTarget_->retain();
    }
}

void CTutorialArrow::stopWaiting()
{
    if (waitTarget_ != nullptr)
    {
        waitTarget_->release();
        waitTarget_ = nullptr;
    }
}

bool CTutorialArrow::letsThrough(const e2d::Vec2& point)
{
    if (waitTarget_ == nullptr)
    {
        return true;
    }
    // A target no longer on screen can never be tapped: waiting for it would lock the game.
    for (e2d::Node* node = waitTarget_; node != nullptr; node = node->getParent())
    {
        if (!node->isVisible() || !node->isRunning())
        {
            stopWaiting();
            return true;
        }
    }
    const e2d::Rect box = shownBox(waitTarget_);
    // A target with nothing to tap on cannot be waited for either.
    if (box.size.width > 0.0f && box.size.height > 0.0f && !box.containsPoint(point))
    {
        return false;
    }
    stopWaiting();
    return true;
}

bool CTutorialArrow::onCursor(const e2d::Vec2& point) const
{
    if (!cursor_->isVisible())
    {
        return false;
    }
    const e2d::Size& size = cursor_->getContentSize();
    const e2d::Vec2 local = cursor_->convertToNodeSpace(point);
    return e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

void CTutorialArrow::tapTarget()
{
    // The touch ending now is still being handed out: the tap follows once it is done.
    const e2d::Vec2 point = convertToWorldSpace(target_);
    runAction(e2d::CallFunc::create([this, point]() {
        e2d::Director* director = e2d::Director::getInstance();
        const e2d::Vec2 inView = director->convertToUI(point);
        auto* touch = new (std::nothrow) e2d::Touch();
        if (touch == nullptr)
        {
            return;
        }
        // An id past the platform's own touches.
        touch->setTouchInfo(e2d::EventTouch::kMaxTouches, inView.x, inView.y);
        e2d::EventTouch event;
        event.setTouches({touch});
        event.setEventCode(e2d::EventTouch::EventCode::BEGAN);
        getEventDispatcher()->dispatchEvent(&event);
        event.setEventCode(e2d::EventTouch::EventCode::ENDED);
        getEventDispatcher()->dispatchEvent(&event);
        touch->release();
    }));
}

e2d::Vec2 CTutorialArrow::aimAt(e2d::Node* target, const e2d::Vec2& point) const
{
    if (target == nullptr)
    {
        return point;
    }
    const e2d::Rect box = shownBox(target);
    if (box.size.width <= 0.0f || box.size.height <= 0.0f)
    {
        return point;
    }
    // Inside the box by a fifth of it, at most 24 points from its right and bottom edges.
    const float right = e2d::Director::getInstance()->getWinSize().width -
                        cursor_->getContentSize().width * (1.0f - cursor_->getAnchorPoint().x);
    return e2d::Vec2(std::max(box.getMinX(), std::min(box.getMaxX() - std::min(box.size.width * 0.2f, 24.0f), right)),
                     box.getMinY() + std::min(box.size.height * 0.3f, 24.0f));
}

void CTutorialArrow::appear(const e2d::Vec2& position)
{
    cursor_->setVisible(true);
    cursor_->setPosition(position);
    cursor_->stopAllActions();
    cursor_->setOpacity(0);
    cursor_->runAction(e2d::FadeIn::create(0.2f));
}

void CTutorialArrow::pointAt(const e2d::Vec2& position)
{
    stopWaiting();
    appear(position);
    pointing_ = true;
    target_ = position;
    auto* lift = e2d::Spawn::createWithTwoActions(e2d::RotateTo::create(0.0f, 0.0f),
                                                  e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, 40.0f)));
    auto* press = e2d::Spawn::createWithTwoActions(e2d::RotateTo::create(0.0f, -10.0f),
                                                   e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -40.0f)));
    cursor_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(lift, e2d::DelayTime::create(0.8f), press, e2d::DelayTime::create(0.2f), nullptr)));
}

void CTutorialArrow::swipeFrom(const e2d::Vec2& position)
{
    stopWaiting();
    appear(e2d::Vec2(position.x - 200.0f, position.y));
    pointing_ = true;
    target_ = position;
    auto* slide = e2d::EaseSineInOut::create(e2d::MoveBy::create(1.3f, e2d::Vec2(400.0f, 0.0f)));
    auto* back = e2d::MoveBy::create(0.0f, e2d::Vec2(-400.0f, 0.0f));
    cursor_->runAction(e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(slide, back)));
}

void CTutorialArrow::hide()
{
    stopWaiting();
    pointing_ = false;
    // Before any hint, or once hidden, there is nothing to fade.
    if (!cursor_->isVisible())
    {
        return;
    }
    cursor_->runAction(e2d::Sequence::createWithTwoActions(e2d::FadeTo::create(0.2f, 0), e2d::Hide::create()));
}
