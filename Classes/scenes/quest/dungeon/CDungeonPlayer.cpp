/*
 * Places the player below the screen, walks and rests it, and plays its finishing moves. The body
 * belongs to the base class and may be null, so each use of it is checked first. The tray is made
 * in setStartPosition as a child of the body, and bobTray leaves it alone until it exists.
 */
#include "scenes/quest/dungeon/CDungeonPlayer.h"

#include "library/CCharacter.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/Sprite.h"

#include <new>

CDungeonPlayer* CDungeonPlayer::create()
{
    auto* made = new (std::nothrow) CDungeonPlayer();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CDungeonPlayer::setStartPosition()
{
    setPosition(e2d::Vec2(getScreenHalfWidth() + 64.0f, -100.0f));
    // A second call keeps the first tray, and without a body there is nothing to hang one on.
    if (tray_ == nullptr && body_ != nullptr)
    {
        tray_ = e2d::Sprite::createWithSpriteFrameName("icon_tray.png");
        if (tray_ != nullptr)
        {
            tray_->setPosition(e2d::Vec2(0.0f, 32.0f));
            tray_->setScale(3.0f);
            body_->addChild(tray_);
        }
    }
    walkAhead();
}

void CDungeonPlayer::walkAhead()
{
    setDirection(1, false);
    if (body_ != nullptr)
    {
        body_->action(1, 0, 0.8f, nullptr);
    }
    bobTray();
}

void CDungeonPlayer::takeBreak()
{
    setDirection(4, false);
    if (body_ != nullptr)
    {
        body_->action(2, 0, 0.8f, nullptr);
    }
    bobTray();
}

void CDungeonPlayer::faceSide()
{
    // Forced: the player and the chef face each other over the present box.
    setDirection(3, true);
}

void CDungeonPlayer::moveToFinishPoint(bool dropTray)
{
    moveToPoint(e2d::Vec2(getScreenHalfWidth() + 200.0f, 600.0f), [this, dropTray] {
        takeBreak();
        if (dropTray)
        {
            // The parameter hides the method of the same name, hence the explicit this.
            this->dropTray();
        }
    });
}

void CDungeonPlayer::doFinishAction(std::function<void()> callback)
{
    // With no body there is no animation to wait for, so the callback runs at once and the caller
    // still goes on.
    if (body_ == nullptr)
    {
        if (callback)
        {
            callback();
        }
        return;
    }
    body_->action(0, 1, 1.5f, [callback] {
        if (callback)
        {
            callback();
        }
    });
}

void CDungeonPlayer::bobTray()
{
    if (tray_ == nullptr)
    {
        return;
    }
    // Walking and resting both come here; without this stop, each call would add another endless
    // loop moving the same tray.
    tray_->stopActionByTag(kTrayBobTag);
    e2d::Action* bob = e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::DelayTime::create(0.25f), e2d::Place::create(e2d::Vec2(0.0f, 36.0f)),
                              e2d::DelayTime::create(0.25f), e2d::Place::create(e2d::Vec2(0.0f, 32.0f)), nullptr));
    bob->setTag(kTrayBobTag);
    tray_->runAction(bob);
}

void CDungeonPlayer::dropTray()
{
    setDirection(4, true);
    if (tray_ != nullptr)
    {
        tray_->stopAllActions();
        tray_->setVisible(false);
    }
}
