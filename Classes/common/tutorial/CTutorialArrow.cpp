#include "common/tutorial/CTutorialArrow.h"

#include "common/CommonDefines.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/EventTouch.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "math/AffineTransform.h"
#include "math/MathUtil.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scene/WorldBox.h"
#include "text/LabelProtocol.h"

#include <algorithm>

#include <cmath>
#include <new>

namespace {
// The hint's press: the hand lifted this far above the point, then pressed on it, tilted.
constexpr float kLift = 40.0f;
// A hand hung from above rests lifted by this much only, so that its fingertip stays on the target's
// edge: lifted by the whole 40 it would float clear of the button it points at.
constexpr float kLiftFromAbove = 10.0f;
constexpr float kPressTilt = -10.0f;
// The hand's picture in fractions of its box from the lower left: the finger, whose tip is the
// anchor, and the palm and cuff below and right of it. The box's corners beside the finger are
// empty: judged by the whole box, the hand would cover the label it points at from any corner.
const e2d::Rect kHandParts[] = {e2d::Rect(0.16f, 0.62f, 0.3f, 0.28f), e2d::Rect(0.22f, 0.03f, 0.67f, 0.62f)};
// Text whose box the hand overlaps by no more than this, at a glyph box's empty edge, stays readable.
constexpr float kTextMargin = 4.0f;

// The boxes of the text shown in the tree under the node, less the margin, the skipped node's
// own tree left out.
void collectText(const e2d::Node* node, const e2d::Node* skip, std::vector<e2d::Rect>* boxes)
{
    if (node == skip || !node->isVisible())
    {
        return;
    }
    const auto* label = dynamic_cast<const e2d::LabelProtocol*>(node);
    const e2d::Size& size = node->getContentSize();
    if (label != nullptr && !label->getString().empty() && node->getDisplayedOpacity() > 0 &&
        size.width > 2.0f * kTextMargin && size.height > 2.0f * kTextMargin)
    {
        boxes->push_back(e2d::worldBox(node, e2d::Rect(kTextMargin, kTextMargin, size.width - 2.0f * kTextMargin,
                                                       size.height - 2.0f * kTextMargin)));
    }
    for (const e2d::Node* child : node->getChildrenConst())
    {
        collectText(child, skip, boxes);
    }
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
    // Lets go of a waited-for target that has left the scene (see update).
    scheduleUpdate();
    // The scene keeps the arrow above everything else, so its listener hears every touch first.
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        // A touch on the cursor outside its target is held, and its end taps the target. The tap
        // made so is never made again: were the target to move off the point shown, each would
        // make the next, for good.
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) { return !letsThrough(touch->getLocation()); };
        touches->onTouchEnded = [this](e2d::Touch* touch, e2d::Event*) {
            if (waitTarget_ != nullptr && touch->getId() != kSyntheticTouchId && onCursor(touch->getStartLocation()) &&
                onCursor(touch->getLocation()))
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

void CTutorialArrow::update(float)
{
    // A closed window's button is never tapped again: holding it would keep the window's whole
    // tree alive until the next touch.
    if (waitTarget_ != nullptr && !waitTarget_->isRunning())
    {
        stopWaiting();
    }
}

void CTutorialArrow::pointAtNode(e2d::Node* target)
{
    if (target == nullptr)
    {
        e2d::log("CTutorialArrow: pointAtNode: no target");
        return;
    }
    // The aim is taken on the screen; the cursor is placed in the arrow's space, which a shake or
    // a parent's move sets apart from it.
    const Aim aim = aimAt(target);
    pointAt(convertToNodeSpace(aim.point), aim.hang);
    waitFor(target);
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

bool CTutorialArrow::dropUntappableTarget()
{
    for (e2d::Node* node = waitTarget_; node != nullptr; node = node->getParent())
    {
        if (!node->isVisible() || !node->isRunning())
        {
            stopWaiting();
            break;
        }
    }
    return waitTarget_ == nullptr;
}

bool CTutorialArrow::letsBackKeyTo(const e2d::Node* control)
{
    if (dropUntappableTarget())
    {
        return true;
    }
    // The hint may point at the control or at a part of it (its label).
    for (const e2d::Node* node = waitTarget_; control != nullptr && node != nullptr; node = node->getParentConst())
    {
        if (node == control)
        {
            stopWaiting();
            return true;
        }
    }
    return false;
}

bool CTutorialArrow::letsThrough(const e2d::Vec2& point)
{
    if (dropUntappableTarget())
    {
        return true;
    }
    const e2d::Rect box = e2d::shownBox(waitTarget_);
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
    const e2d::Vec2 point = convertToWorldSpace(point_);
    runAction(e2d::CallFunc::create([this, point]() {
        e2d::Director* director = e2d::Director::getInstance();
        const e2d::Vec2 inView = director->convertToUI(point);
        auto* touch = new (std::nothrow) e2d::Touch();
        if (touch == nullptr)
        {
            return;
        }
        touch->setTouchInfo(kSyntheticTouchId, inView.x, inView.y);
        e2d::EventTouch event;
        event.setTouches({touch});
        event.setEventCode(e2d::EventTouch::EventCode::BEGAN);
        getEventDispatcher()->dispatchEvent(&event);
        event.setEventCode(e2d::EventTouch::EventCode::ENDED);
        getEventDispatcher()->dispatchEvent(&event);
        touch->release();
    }));
}

CTutorialArrow::Aim CTutorialArrow::aimAt(e2d::Node* target) const
{
    const e2d::Rect box = e2d::shownBox(target);
    if (box.size.width <= 0.0f || box.size.height <= 0.0f)
    {
        return Aim{target->convertToWorldSpace(target->getAnchorPointInPoints())};
    }
    // Inside the box by a fifth of it across, at most 24 points, and by three tenths of it up or
    // down, at most 24 points; on the top edge's middle just inside it, the finger clear of a
    // caption below.
    const float across = std::min(box.size.width * 0.2f, 24.0f);
    const float upDown = std::min(box.size.height * 0.3f, 24.0f);
    const float right = e2d::Director::getInstance()->getWinSize().width -
                        cursor_->getContentSize().width * (1.0f - cursor_->getAnchorPoint().x);
    const float nearRight = std::max(box.getMinX(), std::min(box.getMaxX() - across, right));
    const Aim aims[] = {
        {e2d::Vec2(nearRight, box.getMinY() + upDown), Hang::DownRight},
        {e2d::Vec2(box.getMinX() + box.size.width / 2.0f, box.getMaxY() - upDown / 3.0f), Hang::UpRight},
        {e2d::Vec2(box.getMinX() + across, box.getMinY() + upDown), Hang::DownLeft},
        {e2d::Vec2(box.getMaxX() - across, box.getMaxY() - upDown), Hang::UpRight},
        {e2d::Vec2(box.getMinX() + across, box.getMaxY() - upDown), Hang::UpLeft},
    };

    // Every label in the scene counts (the NOTE on aimAt), found from its root.
    const e2d::Node* root = this;
    while (root->getParentConst() != nullptr)
    {
        root = root->getParentConst();
    }
    std::vector<e2d::Rect> text;
    collectText(root, this, &text);
    const e2d::Size screen = e2d::Director::getInstance()->getWinSize();
    const e2d::Rect onScreen(0.0f, 0.0f, screen.width, screen.height);
    for (const Aim& aim : aims)
    {
        // The lower right leaves the target's own label readable as it is; another corner is
        // taken only where it does too. Each is taken only with the hand wholly on the screen: a
        // target at the screen's foot would cut the usual hand off at its edge.
        const bool usual = &aim == &aims[0];
        bool clear = true;
        for (const e2d::Rect& part : handParts(aim))
        {
            const bool shown = onScreen.containsPoint(part.origin) &&
                               onScreen.containsPoint(e2d::Vec2(part.getMaxX(), part.getMaxY()));
            const auto overlaps = [&part, &box, usual](const e2d::Rect& t) {
                const bool own = box.containsPoint(t.origin + e2d::Vec2(t.size.width, t.size.height) * 0.5f);
                return (!usual || !own) && t.intersectsRect(part);
            };
            clear = clear && shown && std::none_of(text.begin(), text.end(), overlaps);
        }
        if (clear)
        {
            return aim;
        }
    }
    return aims[0];
}

std::vector<e2d::Rect> CTutorialArrow::handParts(const Aim& aim) const
{
    const e2d::Size& size = cursor_->getContentSize();
    const e2d::Vec2 tip(size.width * cursor_->getAnchorPoint().x, size.height * cursor_->getAnchorPoint().y);
    const float flipX = aim.hang == Hang::DownLeft || aim.hang == Hang::UpLeft ? -1.0f : 1.0f;
    const float flipY = aim.hang == Hang::UpRight || aim.hang == Hang::UpLeft ? -1.0f : 1.0f;
    // Lifted upright, then pressed tilted (the node's rotation turns clockwise).
    struct Pose
    {
        e2d::Vec2 offset;
        float degrees;
    };
    const float lift = flipY < 0.0f ? kLiftFromAbove : kLift;
    const Pose poses[] = {{e2d::Vec2(0.0f, lift), 0.0f}, {e2d::Vec2(), kPressTilt * flipX * flipY}};
    const e2d::Vec2 at = convertToNodeSpace(aim.point);
    std::vector<e2d::Rect> parts;
    for (const Pose& pose : poses)
    {
        // From the fingertip's space (the picture mirrored about it) to the world: placed at the
        // point, lifted or pressed, turned clockwise by the tilt (the transform turns the other way).
        const e2d::AffineTransform place = e2d::AffineTransformRotate(
            e2d::AffineTransformTranslate(getNodeToWorldAffineTransform(), at.x + pose.offset.x, at.y + pose.offset.y),
            -pose.degrees * e2d::kDegreesToRadians);
        for (const e2d::Rect& share : kHandParts)
        {
            const float x0 = (size.width * share.getMinX() - tip.x) * flipX;
            const float x1 = (size.width * share.getMaxX() - tip.x) * flipX;
            const float y0 = (size.height * share.getMinY() - tip.y) * flipY;
            const float y1 = (size.height * share.getMaxY() - tip.y) * flipY;
            const e2d::Rect local(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
            parts.push_back(e2d::RectApplyAffineTransform(local, place));
        }
    }
    return parts;
}

void CTutorialArrow::appear(const e2d::Vec2& position, Hang hang)
{
    cursor_->setVisible(true);
    cursor_->setPosition(position);
    cursor_->stopAllActions();
    // Mirrored about the fingertip, the hand hangs out of its target the other way.
    cursor_->setScaleX(hang == Hang::DownLeft || hang == Hang::UpLeft ? -1.0f : 1.0f);
    cursor_->setScaleY(hang == Hang::UpRight || hang == Hang::UpLeft ? -1.0f : 1.0f);
    cursor_->setOpacity(0);
    cursor_->runAction(e2d::FadeIn::create(0.2f));
}

void CTutorialArrow::pointAt(const e2d::Vec2& position, Hang hang)
{
    stopWaiting();
    appear(position, hang);
    pointing_ = true;
    point_ = position;
    // A hint stands until the player follows it: what plays the game by its window waits for this line.
    const e2d::Vec2 world = convertToWorldSpace(position);
    e2d::logInfo("CTutorialArrow: points at %.0f, %.0f", world.x, world.y);
    // A mirrored hand tilts the mirrored way.
    const float tilt = kPressTilt * cursor_->getScaleX() * cursor_->getScaleY();
    const float by = cursor_->getScaleY() < 0.0f ? kLiftFromAbove : kLift;
    auto* lift = e2d::Spawn::createWithTwoActions(e2d::RotateTo::create(0.0f, 0.0f),
                                                  e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, by)));
    auto* press = e2d::Spawn::createWithTwoActions(e2d::RotateTo::create(0.0f, tilt),
                                                   e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -by)));
    cursor_->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(lift, e2d::DelayTime::create(0.8f), press, e2d::DelayTime::create(0.2f), nullptr)));
}

void CTutorialArrow::swipeFrom(const e2d::Vec2& position)
{
    stopWaiting();
    appear(e2d::Vec2(position.x - 200.0f, position.y), Hang::DownRight);
    pointing_ = true;
    point_ = position;
    // A hint stands until the player follows it: what plays the game by its window waits for this line.
    const e2d::Vec2 world = convertToWorldSpace(position);
    e2d::logInfo("CTutorialArrow: points at %.0f, %.0f", world.x, world.y);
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
