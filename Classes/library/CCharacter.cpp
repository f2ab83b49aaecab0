/*
 * Shows a character as two sprites, a shadow beneath a body, and animates it by changing the
 * body's frames. initWithID has to succeed before the other methods are used, because they work on
 * the body and frame unit it sets up. Walks and actions run on the body under one shared tag, so
 * starting one replaces the other and stopAnimation ends either. direction_ keeps the facing
 * during an action, which lets a counted action go back to the right walk.
 */
#include "library/CCharacter.h"

#include "common/CommonDefines.h"
#include "library/CCharacterAnimationFrameUnit.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/Animate.h"
#include "scene/Sprite.h"

namespace {
// Direction 1 up, 2 right, 3 left, 4 down (and 0) to the frame files' 0 to 3.
unsigned fileDirectionOf(CCharacter::Direction direction)
{
    switch (direction)
    {
    case CCharacter::Direction::Up:
        return 0;
    case CCharacter::Direction::Right:
        return 1;
    case CCharacter::Direction::Left:
        return 2;
    default:
        return 3;
    }
}
} // namespace

CCharacter* CCharacter::createWithID(unsigned id)
{
    return createCharacter<CCharacter>(id);
}

CCharacter::~CCharacter()
{
    if (frameUnit_ != nullptr)
    {
        frameUnit_->release();
    }
}

bool CCharacter::initWithID(unsigned id)
{
    if (!e2d::Node::init())
    {
        return false;
    }
    CCharacterAnimationFrameUnit* unit = CCharacterAnimationFrameUnit::create();
    if (unit == nullptr || !unit->initWithID(id))
    {
        return false;
    }
    // This reference keeps the unit alive after the call; the destructor gives it back.
    unit->retain();
    if (frameUnit_ != nullptr)
    {
        frameUnit_->release();
    }
    frameUnit_ = unit;

    shadow_ = e2d::Sprite::createWithSpriteFrameName("chara_shadow.png");
    body_ = e2d::Sprite::createWithSpriteFrameName("chara_1_0_0.png");
    if (shadow_ == nullptr || body_ == nullptr)
    {
        // Neither sprite has a parent yet, so both pointers are cleared rather than left to
        // outlive their sprites.
        shadow_ = nullptr;
        body_ = nullptr;
        return false;
    }
    shadow_->setScale(4.0f);
    shadow_->setOpacity(127);
    addChild(shadow_);
    body_->setScale(4.0f);
    addChild(body_);
    setBodyAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    setDirection(Direction::Down, false);
    return true;
}

void CCharacter::setBodyAnchorPoint(const e2d::Vec2& anchor)
{
    body_->setAnchorPoint(anchor);
    // Keeps the shadow 6 above the body's bottom edge: a body 32 high at scale 4 with anchor 0.5
    // gives 6 - 64 = -58.
    shadow_->setPositionY(6.0f - body_->getContentSize().height * body_->getScale() * anchor.y);
}

void CCharacter::setDirection(Direction direction, bool force)
{
    // Repeating the current direction must not restart the walk; force is for when an action has
    // replaced it.
    if (direction == direction_ && !force)
    {
        return;
    }
    const CCharacterAnimationFrameUnit::FrameList& list = frameUnit_->getWalkList(fileDirectionOf(direction));
    if (!list.empty())
    {
        body_->setSpriteFrame(list.at(0));
    }
    body_->stopActionByTag(kAnimationTag);
    if (e2d::ActionInterval* walk = frameUnit_->getAnimate(list, speed_))
    {
        walk->setTag(kAnimationTag);
        body_->runAction(walk);
    }
    direction_ = direction;
}

void CCharacter::action(unsigned index, unsigned repeat, float speed, const std::function<void()>& callback)
{
    e2d::Animate* animate = frameUnit_->getActionAnimate(static_cast<std::size_t>(index), speed);
    if (animate == nullptr)
    {
        // Logged by the frame unit. The body goes on as it was; a caller waiting for the end
        // of a counted action is not left waiting.
        if (repeat != 0 && callback)
        {
            callback();
        }
        return;
    }
    body_->stopActionByTag(kAnimationTag);
    e2d::Action* played = nullptr;
    if (repeat == 0)
    {
        // An endless action never reaches an end, so the callback is not used.
        played = e2d::RepeatForever::create(animate);
    }
    else
    {
        std::function<void()> done = callback;
        if (!done)
        {
            // A caller's own callback takes the place of this return to walking, so it must choose
            // what plays next.
            done = [this] { setDirection(direction_, true); };
        }
        played = e2d::Sequence::create(e2d::Repeat::create(animate, repeat), e2d::CallFunc::create(done), nullptr);
    }
    if (played != nullptr)
    {
        played->setTag(kAnimationTag);
        body_->runAction(played);
    }
}

void CCharacter::stopAnimation()
{
    body_->stopActionByTag(kAnimationTag);
    // Without this, None would be mapped to the down frames.
    if (direction_ == Direction::None)
    {
        return;
    }
    const CCharacterAnimationFrameUnit::FrameList& list = frameUnit_->getWalkList(fileDirectionOf(direction_));
    if (list.size() > 1)
    {
        body_->setSpriteFrame(list.at(1));
    }
}
