/*
 * Moves and turns one figure of the dungeon run. The node itself carries the position and runs the
 * move actions, while the child body only shows facing and gestures, so a figure whose body could
 * not be made still walks its route unseen. setup has to come first, as it makes the body and sets
 * the start position from which walkIn measures.
 */
#include "scenes/quest/dungeon/CDungeonCharacter.h"

#include "library/CCharacter.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"

#include <new>

namespace {
constexpr float kWalkSpeed = 400.0f;
constexpr float kWalkInY = 280.0f;
constexpr float kStep = 48.0f;
constexpr float kStepSeconds = 0.5f;
} // namespace

CDungeonCharacter* CDungeonCharacter::create()
{
    auto* made = new (std::nothrow) CDungeonCharacter();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CDungeonCharacter::setup(unsigned int characterId)
{
    body_ = CCharacter::createWithID(characterId);
    if (body_ != nullptr)
    {
        addChild(body_);
    }
    characterId_ = characterId;
    setStartPosition();
}

void CDungeonCharacter::setStartPosition()
{
    setPosition(e2d::Vec2(getScreenHalfWidth() - 64.0f, -100.0f));
    walkAhead();
}

void CDungeonCharacter::walkIn()
{
    const float y = getPositionY();
    // From the start at y -100 the way is 380 points, which takes 0.95 s.
    runAction(e2d::MoveTo::create((kWalkInY - y) / kWalkSpeed, e2d::Vec2(getPositionX(), kWalkInY)));
}

void CDungeonCharacter::stepForward()
{
    runAction(e2d::MoveBy::create(kStepSeconds, e2d::Vec2(0.0f, kStep)));
}

void CDungeonCharacter::walkAhead()
{
    setDirection(1, false);
}

void CDungeonCharacter::takeBreak()
{
    setDirection(4, false);
}

void CDungeonCharacter::faceSide()
{
    setDirection(2, false);
}

void CDungeonCharacter::faceFront()
{
    setDirection(4, false);
}

void CDungeonCharacter::moveToFinishPoint(bool)
{
    moveToPoint(e2d::Vec2(getScreenHalfWidth() - 200.0f, 600.0f), [this] { takeBreak(); });
}

void CDungeonCharacter::doFinishAction(std::function<void()>)
{
    if (body_ != nullptr)
    {
        body_->action(0, 1, 1.0f, [] {});
    }
}

void CDungeonCharacter::setDirection(int direction, bool force)
{
    if (body_ != nullptr)
    {
        // The number is cast without a range check, so callers must pass a value that
        // CCharacter::Direction has.
        body_->setDirection(static_cast<CCharacter::Direction>(direction), force);
    }
}

void CDungeonCharacter::moveToPoint(const e2d::Vec2& target, const std::function<void()>& then)
{
    // The time follows from the distance, so the speed stays the same from any place: (256, 280)
    // to (120, 600) is about 348 points, or 0.87 s.
    const float distance = getPosition().distance(target);
    runAction(e2d::Sequence::create(e2d::MoveTo::create(distance / kWalkSpeed, target), e2d::CallFunc::create(then),
                                    nullptr));
}
